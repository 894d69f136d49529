/*
 * Keeps the workshop's three numbered catalogues: technicians, kinds of work and faults. tableOf
 * maps each to a table name, a number column and a lock key. Loads and lists run a fixed column
 * list and turn each row into its struct by column position. Each save checks its input and writes
 * in one transaction. An entry with a key is updated in place and its stored number read back. A
 * new one goes through insertNumbered, which takes the numbering lock, settles the number and
 * inserts, reading the key by RETURNING. step and byNumber find entries through the number column.
 */
#include "maintenance/WorkshopCatalogue.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix {

namespace workshop_messages {
namespace {
// Translations use this file's own context, which checkTexts also uses for the field labels.
QString tr(const char* s) { return QCoreApplication::translate("WorkshopCatalogue", s); }
}  // namespace
QString technicianNumber() { return tr("تأكد من رقم الفني"); }
QString technicianName() { return tr("ادخل اسم الفني"); }
QString mobile() { return tr("تأكد من رقم الموبايل"); }
QString workNumber() { return tr("تأكد من رقم العمل"); }
QString workName() { return tr("ادخل اسم العمل"); }
QString noDevice() { return tr("ادخل الجهاز"); }
QString noShortText() { return tr("ادخل الوصف المختصر"); }
QString noDevicesCategory() { return tr("ثبت صنف الاجهزة الاساسي"); }
QString notADevice() { return tr("الجهاز المختار ليس من اجهزة صنف الاجهزة الاساسي"); }
QString entryGone() { return tr("لم يعد هذا السجل موجودا: ربما غيره مستخدم آخر، افتحه من جديد"); }
}  // namespace workshop_messages

namespace {

// Where each catalogue lives; fixed text of this file. Each takes the workshop's
// numbering lock with a key of its own, after the cards' (WorkshopTable::Cards).
struct Table {
    const char* name;
    const char* number;
    // Offsets 1 to 3 past the cards' key give each catalogue a key distinct from the cards' and
    // from the other two. Technician takes Cards + 1 and Fault takes Cards + 3.
    int lockKey;
};

// Fault breaks out of the switch to the final return, so it, and any value outside the enum, gets
// Problem00.
Table tableOf(WorkshopEntry kind) {
    constexpr int cards = int(WorkshopTable::Cards);
    switch (kind) {
        case WorkshopEntry::Technician: return {"Fanie_Table00", "fnum", cards + 1};
        case WorkshopEntry::Work: return {"Work_Table00", "wnum", cards + 2};
        case WorkshopEntry::Fault: break;
    }
    return {"Problem00", "num", cards + 3};
}

Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }
QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// Each text goes to checkText with the notes length limit and its field label translated in this
// file's context. The pointers refer to the caller's already trimmed strings.
void checkTexts(std::initializer_list<std::pair<const QString*, const char*>> texts) {
    for (const auto& [text, field] : texts)
        checkText(*text, limits::kMaxNotesLength, QCoreApplication::translate("WorkshopCatalogue", field));
}

// Inserts a new entry under the table's lock: the proposed number when it is still
// free, else one past the largest. `insert` takes the number and returns the key.
template <class Insert>
SavedEntry insertNumbered(Database& db, WorkshopEntry kind, int proposed, Insert insert) {
    const Table t = tableOf(kind);
    // The lock is taken before the free check, so the check and the insert stand together against
    // another workstation saving a new entry of the same kind.
    holdTransactionLock(db, LockClass::WorkshopNumbers, t.lockKey);
    int number = proposed;
    // A number of zero or below, or one already taken, is replaced by one past the largest.
    // Proposing 7 while 7 exists and 12 is the largest gives 13.
    if (number <= 0 ||
        db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(t.name), QLatin1String(t.number)),
                {number})
            .next())
        number = db.nextNumber(QLatin1String(t.name), QLatin1String(t.number));
    // The number returned is the one actually used, which can differ from the proposal.
    return {insert(number), number};
}

// An INSERT ... RETURNING that yields no row is a database failure, not the user's error, hence
// DbError.
Guid returnedKey(QSqlQuery& q) {
    if (!q.next()) throw DbError(QStringLiteral("the new entry's key was not returned"));
    return guidOf(q.value(0));
}

Technician technicianOf(const QSqlQuery& q) {
    Technician t;
    t.guid = guidOf(q.value(0));
    t.number = q.value(1).toInt();
    t.name = trimmed(q.value(2));
    // The mobile is stored as a number. So 0, and a null read as 0, shows as empty, and a leading
    // zero typed earlier is gone.
    const qlonglong mob = q.value(3).toLongLong();
    t.mobile = mob == 0 ? QString() : QString::number(mob);
    t.address = trimmed(q.value(4));
    t.notes = trimmed(q.value(5));
    return t;
}

// The positions follow kWorks' columns and the struct's field order: key, number, name, notes,
// material.
WorkshopWork workOf(const QSqlQuery& q) {
    return {guidOf(q.value(0)), q.value(1).toInt(), trimmed(q.value(2)), trimmed(q.value(3)), guidOf(q.value(4))};
}

// The device's name comes from the left-joined category, so a missing category leaves it empty.
Fault faultOf(const QSqlQuery& q) {
    return {guidOf(q.value(0)), q.value(1).toInt(), guidOf(q.value(2)), trimmed(q.value(3)), trimmed(q.value(4)),
            trimmed(q.value(5))};
}

// The row converters read by position, so these columns must keep their order.
const QString kTechnicians = QStringLiteral("SELECT guid, fnum, fname, mob, Address, notes FROM Fanie_Table00");
const QString kWorks = QStringLiteral("SELECT guid, wnum, wname, notes, matguid FROM Work_Table00");
const QString kFaults = QStringLiteral(
    "SELECT p.guid, p.num, p.MatGuid, p.NotesS, p.NotesL, c.cname FROM Problem00 p "
    "LEFT JOIN Category00 c ON c.guid = p.MatGuid");

}  // namespace

// The number is only a proposal: nothing is reserved, and a save may still move past it.
int WorkshopCatalogue::nextNumber(WorkshopEntry kind) {
    const Table t = tableOf(kind);
    return m_db.nextNumber(QLatin1String(t.name), QLatin1String(t.number));
}

std::optional<Guid> WorkshopCatalogue::step(WorkshopEntry kind, catalogue::Step s, const std::optional<Guid>& current) {
    const Table t = tableOf(kind);
    const QString table = QLatin1String(t.name), column = QLatin1String(t.number);
    std::optional<catalogue::CardPosition> at;
    // A null or absent current, or one whose row is gone, leaves the walk without a position.
    if (current && !current->isNull()) {
        const QVariant num = m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE guid = ?").arg(column, table), {*current});
        if (num.isValid() && !num.isNull()) at = catalogue::CardPosition{num, *current};
    }
    auto reached = catalogue::stepThrough(m_db, table, column, {}, {}, s, at);
    // At either end the walk stays where it stands.
    if (!reached && at) return current;
    // Without a position, a step that reaches nothing returns nothing.
    return reached;
}

std::optional<Guid> WorkshopCatalogue::byNumber(WorkshopEntry kind, int number) {
    const Table t = tableOf(kind);
    // Numbers need not be unique; ordering by key makes the pick among duplicates repeatable.
    const QVariant g = m_db.scalar(QStringLiteral("SELECT guid FROM %1 WHERE %2 = ? ORDER BY guid LIMIT 1")
                                       .arg(QLatin1String(t.name), QLatin1String(t.number)),
                                   {number});
    if (!g.isValid() || g.isNull()) return std::nullopt;
    return guidOf(g);
}

std::optional<Technician> WorkshopCatalogue::technician(const Guid& guid) {
    QSqlQuery q = m_db.exec(kTechnicians + QStringLiteral(" WHERE guid = ?"), {guid});
    // A key with no row gives nothing rather than an error.
    if (!q.next()) return std::nullopt;
    return technicianOf(q);
}

std::optional<WorkshopWork> WorkshopCatalogue::work(const Guid& guid) {
    QSqlQuery q = m_db.exec(kWorks + QStringLiteral(" WHERE guid = ?"), {guid});
    if (!q.next()) return std::nullopt;
    return workOf(q);
}

std::optional<Fault> WorkshopCatalogue::fault(const Guid& guid) {
    QSqlQuery q = m_db.exec(kFaults + QStringLiteral(" WHERE p.guid = ?"), {guid});
    if (!q.next()) return std::nullopt;
    return faultOf(q);
}

QList<Technician> WorkshopCatalogue::technicians() {
    QList<Technician> list;
    // Ties on the number are broken by key, so duplicates keep one order between calls.
    QSqlQuery q = m_db.exec(kTechnicians + QStringLiteral(" ORDER BY fnum, guid"));
    while (q.next()) list << technicianOf(q);
    return list;
}

QList<WorkshopWork> WorkshopCatalogue::works() {
    QList<WorkshopWork> list;
    QSqlQuery q = m_db.exec(kWorks + QStringLiteral(" ORDER BY wnum, guid"));
    while (q.next()) list << workOf(q);
    return list;
}

QList<Fault> WorkshopCatalogue::faults(const std::optional<Guid>& device) {
    QList<Fault> list;
    // With a device, only faults whose MatGuid is that category are listed.
    QSqlQuery q = device ? m_db.exec(kFaults + QStringLiteral(" WHERE p.MatGuid = ? ORDER BY p.num, p.guid"), {*device})
                         : m_db.exec(kFaults + QStringLiteral(" ORDER BY p.num, p.guid"));
    while (q.next()) list << faultOf(q);
    return list;
}

std::optional<int> WorkshopCatalogue::storedMobile(const QString& typed) {
    const QString t = typed.trimmed();
    // An empty field is stored as 0, which technicianOf shows as empty again. Anything else must
    // parse as a whole number, else save refuses it. For example, "0991234567" becomes 991234567.
    if (t.isEmpty()) return 0;
    return parseWholeNumber(t);
}

bool WorkshopCatalogue::isDevice(const Guid& category, const Guid& devicesCategory) {
    // A none key on either side answers false without a query.
    if (category.isNone() || devicesCategory.isNone()) return false;
    // Only a direct child counts: the tree row's parent must be the devices category itself, and
    // the join requires the category row to exist.
    return m_db
        .exec(QStringLiteral("SELECT 1 FROM TreeView t JOIN Category00 c ON c.guid = t.CatGuidGuid "
                             "WHERE t.CatGuidGuid = ? AND t.parentGuid = ?"),
              {category, devicesCategory})
        .next();
}

std::optional<WorkshopCatalogue::TreePosition> WorkshopCatalogue::treePosition(const Guid& category) {
    if (category.isNone()) return std::nullopt;
    // A category with several tree rows is placed by its first, by num and then key.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT id, levl FROM TreeView WHERE CatGuidGuid = ? ORDER BY num, guid LIMIT 1"),
                            {category});
    if (!q.next()) return std::nullopt;
    return TreePosition{q.value(0).toInt(), q.value(1).toInt()};
}

SavedEntry WorkshopCatalogue::save(const Technician& t) {
    using namespace workshop_messages;
    // Only a new technician needs a positive number; an update never writes fnum.
    if (t.guid.isNull() && t.number <= 0) throw UserError(technicianNumber());
    const QString name = t.name.trimmed(), address = t.address.trimmed(), notes = t.notes.trimmed();
    if (name.isEmpty()) throw UserError(technicianName());
    // storedMobile's 0 for an empty field passes; only an entry that does not parse or is too
    // large is refused.
    const std::optional<int> mob = storedMobile(t.mobile);
    if (!mob) throw UserError(mobile());
    checkTexts({{&name, "الاسم"}, {&address, "العنوان"}, {&notes, "ملاحظات"}});
    return writeTransaction(m_db, [&]() -> SavedEntry {
        if (!t.guid.isNull()) {
            QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Fanie_Table00 SET fname = ?, mob = ?, Address = ?, "
                                                   "notes = ? WHERE guid = ? RETURNING fnum"),
                                    {name, *mob, address, notes, t.guid});
            // No returned row means the key's row was deleted since it was loaded.
            if (!q.next()) throw UserError(entryGone());
            // The stored fnum is returned, whatever number the caller held.
            return {t.guid, q.value(0).toInt()};
        }
        return insertNumbered(m_db, WorkshopEntry::Technician, t.number, [&](int number) {
            QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO Fanie_Table00(fnum, fname, mob, Address, notes) "
                                                   "VALUES(?, ?, ?, ?, ?) RETURNING guid"),
                                    {number, name, *mob, address, notes});
            return returnedKey(q);
        });
    });
}

SavedEntry WorkshopCatalogue::save(const WorkshopWork& w) {
    using namespace workshop_messages;
    // As for technicians, the number counts only for a new work.
    if (w.guid.isNull() && w.number <= 0) throw UserError(workNumber());
    const QString name = w.name.trimmed(), notes = w.notes.trimmed();
    if (name.isEmpty()) throw UserError(workName());
    checkTexts({{&name, "الاسم"}, {&notes, "ملاحظات"}});
    return writeTransaction(m_db, [&]() -> SavedEntry {
        if (!w.guid.isNull()) {
            // The material link is not shown: it keeps what is stored.
            QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Work_Table00 SET wname = ?, notes = ? WHERE guid = ? "
                                                   "RETURNING wnum"),
                                    {name, notes, w.guid});
            if (!q.next()) throw UserError(entryGone());
            return {w.guid, q.value(0).toInt()};
        }
        return insertNumbered(m_db, WorkshopEntry::Work, w.number, [&](int number) {
            QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO Work_Table00(wnum, wname, notes, matguid) "
                                                   "VALUES(?, ?, ?, ?) RETURNING guid"),
                                    {number, name, notes, Guid::zero()});
            return returnedKey(q);
        });
    });
}

// Unlike the other two saves, a new fault with no positive number is not refused; insertNumbered
// gives it one past the largest. The device check runs inside the transaction, the other checks
// before it.
SavedEntry WorkshopCatalogue::save(const Fault& f, const Guid& devicesCategory) {
    using namespace workshop_messages;
    const QString shortText = f.shortText.trimmed(), longText = f.longText.trimmed();
    if (f.device.isNone()) throw UserError(noDevice());
    if (shortText.isEmpty()) throw UserError(noShortText());
    if (devicesCategory.isNone()) throw UserError(noDevicesCategory());
    checkTexts({{&shortText, "وصف مختصر للمشكلة"}, {&longText, "وصف مطول للمشكلة"}});
    return writeTransaction(m_db, [&]() -> SavedEntry {
        // Read inside the unit: a device moved out from under the devices category
        // meanwhile is refused.
        if (!isDevice(f.device, devicesCategory)) throw UserError(notADevice());
        if (!f.guid.isNull()) {
            // An update may move the fault to another device; its number stays.
            QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Problem00 SET MatGuid = ?, NotesS = ?, NotesL = ? "
                                                   "WHERE guid = ? RETURNING num"),
                                    {f.device, shortText, longText, f.guid});
            if (!q.next()) throw UserError(entryGone());
            return {f.guid, q.value(0).toInt()};
        }
        return insertNumbered(m_db, WorkshopEntry::Fault, f.number, [&](int number) {
            QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO Problem00(MatGuid, NotesS, NotesL, num) "
                                                   "VALUES(?, ?, ?, ?) RETURNING guid"),
                                    {f.device, shortText, longText, number});
            return returnedKey(q);
        });
    });
}

}  // namespace tavrix

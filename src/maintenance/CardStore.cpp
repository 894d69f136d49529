/*
 * Loads, checks and saves repair cards with their accessory, part and work lines, and turns a card
 * into a maintenance sales invoice when it closes. save runs checked, which drops empty lines,
 * numbers them and validates keys, figures and text. It then runs figures, and runs write inside
 * one write transaction. write locks or numbers the card row and matches each draft line to a
 * stored line by key; it updates or inserts each line, deletes the stored lines left unclaimed,
 * and finally bills and closes the card. The file also walks cards in number order, deletes single
 * lines under the same card lock, and builds the lookups used for card fields.
 */
#include "maintenance/CardStore.h"

#include "catalogue/MaterialTree.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "trading/DocumentKind.h"
#include "trading/InvoiceStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace tavrix {

namespace card_messages {
namespace {
QString tr(const char* s) { return QCoreApplication::translate("Card", s); }
}  // namespace
QString noCustomer() { return tr("يجب ادخال الزبون"); }
QString noDevice() { return tr("حدد الجهاز"); }
QString noBrand() { return tr("حدد الماركة"); }
QString noModel() { return tr("حدد الموديل"); }
QString noProblem() { return tr("يجب ادخال نوع العطل"); }
QString noDepot() { return tr("ادخل المستودع"); }
QString noPartsCategory() { return tr("ادخل صنف القطع"); }
QString noWagesAccount() { return tr("ادخل حساب الاجور"); }
QString workMissing() { return tr("يوجد اعمال غير مدخلة"); }
QString noTechnician() { return tr("يجب ادخال الفنيين"); }
QString saveFailed() { return tr("حدث خطأ اثناء الحفظ تأكد من المدخلات"); }
QString closedCard() { return tr("هذه البطاقة مغلقة ولا يمكن تعديلها"); }
QString cardGone() { return tr("لم تعد هذه البطاقة موجودة: ربما حذفها مستخدم آخر"); }
QString staleLine(int row) {
    return tr("السطر %1 لم يعد من اسطر هذه البطاقة: ربما غيرها مستخدم آخر، افتح البطاقة من جديد").arg(row);
}
QString notAPart(int row) { return tr("المادة في السطر %1 ليست من صنف القطع").arg(row); }
QString closeQuestion() {
    return tr("في حال اغلاق البطاقة سيتم الترحيل الى المحاسبة ولن تستطيع التعديل على البطاقة "
              "لاحقاهل تريد المتابعة؟");
}
}  // namespace card_messages

namespace {

// Caps every lookup list below at 1000 rows.
const QString kLimit = QStringLiteral(" LIMIT 1000");

Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }

// The driver may return HTime as a datetime, a time or text, so each form is tried. Text is read
// as an ISO date-time from its first 19 characters, and otherwise as HH:mm from its first five.
QTime readTime(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    const QString s = v.toString();
    const QDateTime dt = QDateTime::fromString(s.left(19), Qt::ISODate);
    if (dt.isValid()) return dt.time();
    return QTime::fromString(s.left(5), QStringLiteral("HH:mm"));
}

// A null QString is replaced by an empty one, so text columns are given an empty string rather
// than a null value.
QVariant text(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

// An unset key never counts as existing and fails the check without running a query.
bool exists(Database& db, const QString& sql, const Guid& key) {
    if (key.isNone()) return false;
    return db.exec(sql, {key}).next();
}

// The zero key for "no work".
Guid orZero(const Guid& g) { return g.isNull() ? Guid::zero() : g; }

// A card counts as unbilled when it has no bill key or holds the reserved unbilled marker, which
// new cards are written with.
bool notBilled(const Guid& bill) { return bill.isNone() || bill == reserved::unbilledCard(); }

// Text that does not parse is refused with the generic save message; checkNumber then applies the
// range of its kind and names the field.
double number(const QString& typed, NumberKind kind, const QString& field) {
    const auto v = parseNumber(typed.trimmed());
    if (!v) throw UserError(card_messages::saveFailed());
    checkNumber(kind, *v, field);
    return *v;
}

}  // namespace

CardList CardList::all() { return {QStringLiteral("1 = 1"), {}}; }
CardList CardList::one(const Guid& card) { return {QStringLiteral("guid = ?"), {card}}; }
CardList CardList::ofInvoice(const Guid& bill) { return {QStringLiteral("guidBill = ?"), {bill}}; }

int CardStore::nextNumber() { return m_db.nextNumber(QStringLiteral("Conserving00"), QStringLiteral("Num")); }

// The number of days from receiving to promised delivery, read from the first options row; toInt
// gives 0 when there is no value.
int CardStore::deliveryDays() {
    return m_db.scalar(QStringLiteral("SELECT EndTimeValue FROM Option_Table LIMIT 1")).toInt();
}

// When card numbers repeat, the card with the lowest guid is the one returned.
std::optional<Guid> CardStore::findByNumber(int num) {
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid FROM Conserving00 WHERE Num = ? ORDER BY guid LIMIT 1"),
                            {num});
    if (!q.next()) return std::nullopt;
    return guidOf(q.value(0));
}

std::optional<Guid> CardStore::cardOfInvoice(const Guid& bill) {
    // No bill, or the unbilled marker, names no card, so neither can match the many unbilled cards
    // that share the marker.
    if (bill.isNone() || bill == reserved::unbilledCard()) return std::nullopt;
    return first(CardList::ofInvoice(bill));
}

std::optional<Guid> CardStore::first(const CardList& list) {
    return step(list, catalogue::Step::First, std::nullopt);
}

// The current card's Num is looked up so that stepThrough can move on from the (Num, guid)
// position. A current card that no longer exists gives no position.
std::optional<Guid> CardStore::step(const CardList& list, catalogue::Step s, const std::optional<Guid>& current) {
    std::optional<catalogue::CardPosition> at;
    if (current) {
        const QVariant num = m_db.scalar(QStringLiteral("SELECT Num FROM Conserving00 WHERE guid = ?"), {*current});
        if (num.isValid()) at = catalogue::CardPosition{num, *current};
    }
    auto reached = catalogue::stepThrough(m_db, QStringLiteral("Conserving00"), QStringLiteral("Num"), list.where,
                                          list.params, s, at);
    // At either end the walk stays on the card it stands on.
    if (!reached && current && at) return current;
    return reached;
}

// True only when the material's category is the parts category or one beneath it. An unset key, or
// a material that is not found, gives false.
bool CardStore::isPart(const Guid& material, const Guid& partsCategory) {
    if (material.isNone() || partsCategory.isNone()) return false;
    const QVariant cat = m_db.scalar(QStringLiteral("SELECT catguid FROM mat00 WHERE guid = ?"), {material});
    if (!cat.isValid()) return false;
    return catalogue::MaterialTreeStore(m_db).categoriesInside(partsCategory).contains(guidOf(cat));
}

// Reads the header with the names joined in, then the three line lists, each ordered by num and
// then guid. A missing joined row gives an empty name. Figures become text through formatNumber,
// so the draft holds text just as the draft fields do. Returns nothing when the card is not found.
std::optional<LoadedCard> CardStore::load(const Guid& guid) {
    QSqlQuery h = m_db.exec(
        QStringLiteral(
            "SELECT c.Num, c.GuidCoustomer, c.devguid, c.markguid, c.MatGuid, c.GuidProblem, c.FromDate, "
            "c.HTime, c.todate, c.fdate, c.TypeP, c.WorkStat, c.CHClose, c.Disc, c.wings, c.TAmount, "
            "c.depguid, c.notes, c.guidBill, c.Serials, cu.cname, cu.mob, dv.cname, br.cname, m.matname, "
            "pr.NotesS, pr.NotesL, dp.dname "
            "FROM Conserving00 c LEFT JOIN Customer00 cu ON cu.guid = c.GuidCoustomer "
            "LEFT JOIN Category00 dv ON dv.guid = c.devguid LEFT JOIN Category00 br ON br.guid = c.markguid "
            "LEFT JOIN mat00 m ON m.guid = c.MatGuid LEFT JOIN Problem00 pr ON pr.guid = c.GuidProblem "
            "LEFT JOIN Depot00 dp ON dp.guid = c.depguid WHERE c.guid = ?"),
        {guid});
    if (!h.next()) return std::nullopt;
    LoadedCard card;
    CardDraft& d = card.draft;
    d.guid = guid;
    card.num = h.value(0).toInt();
    d.customer = guidOf(h.value(1));
    d.device = guidOf(h.value(2));
    d.brand = guidOf(h.value(3));
    d.model = guidOf(h.value(4));
    d.problem = guidOf(h.value(5));
    d.fromDate = dateOfColumn(h.value(6));
    d.time = readTime(h.value(7));
    d.toDate = dateOfColumn(h.value(8));
    d.deliveryDate = dateOfColumn(h.value(9));
    d.payment = h.value(10).toInt();
    d.workStat = h.value(11).toInt();
    card.closed = h.value(12).toInt() != 0;
    d.close = card.closed;
    // The discount is stored as a whole number, while the profit and line figures may carry
    // decimals.
    d.discount = QString::number(h.value(13).toInt());
    d.profit = formatNumber(h.value(14).toDouble());
    card.storedTotal = h.value(15).toDouble();
    d.depot = guidOf(h.value(16));
    d.notes = h.value(17).toString().trimmed();
    card.bill = guidOf(h.value(18));
    d.serials = h.value(19).toString().trimmed();
    card.customerName = h.value(20).toString().trimmed();
    card.mobile = h.value(21).toString().trimmed();
    card.deviceName = h.value(22).toString().trimmed();
    card.brandName = h.value(23).toString().trimmed();
    card.modelName = h.value(24).toString().trimmed();
    card.problemShort = h.value(25).toString().trimmed();
    card.problemLong = h.value(26).toString().trimmed();
    card.depotName = h.value(27).toString().trimmed();
    // The header query is finished before the line queries run on the same database.
    h.finish();

    QSqlQuery a = m_db.exec(QStringLiteral("SELECT guid, num, addname FROM Additional00 WHERE parentGuid = ? "
                                           "ORDER BY num, guid"),
                            {guid});
    while (a.next()) d.accessories << CardAccessory{guidOf(a.value(0)), a.value(1).toInt(), a.value(2).toString().trimmed()};
    QSqlQuery p = m_db.exec(QStringLiteral("SELECT p.guid, p.num, p.matguid, p.amount, p.price, m.matname "
                                           "FROM ConvPart00 p LEFT JOIN mat00 m ON m.guid = p.matguid "
                                           "WHERE p.pguid = ? ORDER BY p.num, p.guid"),
                            {guid});
    while (p.next())
        d.parts << CardPartLine{guidOf(p.value(0)), p.value(1).toInt(), guidOf(p.value(2)),
                                formatNumber(p.value(3).toDouble()), formatNumber(p.value(4).toDouble()),
                                p.value(5).toString().trimmed()};
    QSqlQuery w = m_db.exec(QStringLiteral("SELECT c.guid, c.num, c.GuidFane, c.GuidWork, c.amount, c.notes, "
                                           "f.fname, wk.wname FROM Charges00 c "
                                           "LEFT JOIN Fanie_Table00 f ON f.guid = c.GuidFane "
                                           "LEFT JOIN Work_Table00 wk ON wk.guid = c.GuidWork "
                                           "WHERE c.pguid = ? ORDER BY c.num, c.guid"),
                            {guid});
    while (w.next())
        d.works << CardWorkLine{guidOf(w.value(0)), w.value(1).toInt(), guidOf(w.value(2)), guidOf(w.value(3)),
                                formatNumber(w.value(4).toDouble()), w.value(5).toString().trimmed(),
                                w.value(6).toString().trimmed(), w.value(7).toString().trimmed()};
    return card;
}

// Parses every figure of the draft and throws UserError on the first bad one. Parts and wages stay
// in draft line order, so write can pair f.parts[i] and f.wages[i] with the i-th line. An empty
// discount leaves the field at its default.
CardFigures CardStore::figures(const CardDraft& d) {
    CardFigures f;
    const QString discount = d.discount.trimmed();
    if (!discount.isEmpty()) {
        const auto whole = parseWholeNumber(discount);
        if (!whole) throw UserError(card_messages::saveFailed());
        f.discount = *whole;
    }
    f.profit = number(d.profit, NumberKind::Amount, QCoreApplication::translate("Card", "ارباح الصيانة"));
    for (const CardPartLine& p : d.parts) {
        const double amount =
            number(p.amount, NumberKind::Quantity, QCoreApplication::translate("Card", "العدد في السطر %1").arg(p.num));
        const double price =
            number(p.price, NumberKind::Amount, QCoreApplication::translate("Card", "السعر في السطر %1").arg(p.num));
        f.parts << BillingPart{p.material, amount, price, p.num};
    }
    for (const CardWorkLine& w : d.works)
        f.wages << number(w.wage, NumberKind::Amount,
                          QCoreApplication::translate("Card", "الاجر في السطر %1").arg(w.num));
    f.totals = cardTotals(f.parts, f.wages, f.profit, f.discount);
    return f;
}

// Only rows marked Customer = 1 count as customers. Each header key must name an existing row in
// its table.
void CardStore::checkHeader(const CardDraft& d) {
    using namespace card_messages;
    // A key that names a row no longer there counts as nothing chosen.
    if (!exists(m_db, QStringLiteral("SELECT 1 FROM Customer00 WHERE guid = ? AND Customer = 1"), d.customer))
        throw UserError(noCustomer());
    const QString category = QStringLiteral("SELECT 1 FROM Category00 WHERE guid = ?");
    const QString material = QStringLiteral("SELECT 1 FROM mat00 WHERE guid = ?");
    if (!exists(m_db, category, d.device)) throw UserError(noDevice());
    if (!exists(m_db, category, d.brand)) throw UserError(noBrand());
    if (!exists(m_db, material, d.model)) throw UserError(noModel());
    if (!exists(m_db, QStringLiteral("SELECT 1 FROM Problem00 WHERE guid = ?"), d.problem))
        throw UserError(noProblem());
    if (!exists(m_db, QStringLiteral("SELECT 1 FROM Depot00 WHERE guid = ?"), d.depot)) throw UserError(noDepot());
    if (!exists(m_db, category, d.partsCategory)) throw UserError(noPartsCategory());
    if (!exists(m_db, material, d.wagesAccount)) throw UserError(noWagesAccount());
    // The check for a technician without a work comes first, so a draft with both kinds of
    // half-filled line reports the missing work.
    for (const CardWorkLine& w : d.works)
        if (!w.technician.isNone() && w.work.isNone()) throw UserError(workMissing());
    for (const CardWorkLine& w : d.works)
        if (w.technician.isNone() && !w.work.isNone()) throw UserError(noTechnician());
}

// Accessory names predefined for a device, returned in their num order.
QStringList CardStore::accessoryDefaults(const Guid& device) {
    QStringList names;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT NameAdditional FROM ConstConsAdditional00 WHERE MatGuid = ? "
                                           "ORDER BY num"),
                            {device});
    while (q.next()) names << q.value(0).toString().trimmed();
    return names;
}

// checked also runs figures, so bad input throws before the transaction opens; figures then runs
// again on the cleaned draft for write. Only DbError is turned into the generic save message here,
// so UserErrors raised inside pass through unchanged.
SavedCard CardStore::save(const CardDraft& in, const Guid& user) {
    const CardDraft d = checked(in);
    const CardFigures f = figures(d);
    try {
        return writeTransaction(m_db, [&] { return write(d, f, user); });
    } catch (const DbError&) {
        throw UserError(card_messages::saveFailed());
    }
}

// For example, parts [A, (no material), B], all with num 0, become [A numbered 1, B numbered 2].
// Numbering follows the positions after filtering, and a num already above 0 is kept.
CardDraft CardStore::checked(const CardDraft& in) {
    CardDraft d = in;
    // Rows without their key are not lines: an empty accessory name, a part without
    // material (a work without technician or work is refused by the checks).
    d.accessories.removeIf([](const CardAccessory& a) { return a.name.trimmed().isEmpty(); });
    d.parts.removeIf([](const CardPartLine& p) { return p.material.isNone(); });
    d.works.removeIf([](const CardWorkLine& w) { return w.technician.isNone() && w.work.isNone(); });
    for (int i = 0; i < d.accessories.size(); ++i)
        if (d.accessories[i].num <= 0) d.accessories[i].num = i + 1;
    for (int i = 0; i < d.parts.size(); ++i)
        if (d.parts[i].num <= 0) d.parts[i].num = i + 1;
    for (int i = 0; i < d.works.size(); ++i)
        if (d.works[i].num <= 0) d.works[i].num = i + 1;

    checkHeader(d);
    figures(d);
    checkText(d.notes, limits::kMaxNotesLength, QCoreApplication::translate("Card", "ملاحظات"));
    checkText(d.serials, limits::kMaxNotesLength, QCoreApplication::translate("Card", "سيريال"));
    for (const CardAccessory& a : d.accessories)
        checkText(a.name, limits::kMaxNotesLength, QCoreApplication::translate("Card", "ملحقات الجهاز"));
    for (const CardWorkLine& w : d.works)
        checkText(w.notes, limits::kMaxNotesLength, QCoreApplication::translate("Card", "ملاحظات الفني"));
    // payment must be 0 or 1, and workStat 0 to 3. Any invalid date or out-of-range value gets the
    // generic save message.
    if (!d.fromDate.isValid() || !d.toDate.isValid() || !d.deliveryDate.isValid() || d.payment < 0 ||
        d.payment > 1 || d.workStat < 0 || d.workStat > 3)
        throw UserError(card_messages::saveFailed());
    return d;
}

// Runs inside save's write transaction, so the row lock, the number taken under
// holdTransactionLock, the line edits and the invoice all commit or roll back together.
SavedCard CardStore::write(const CardDraft& d, const CardFigures& f, const Guid& user) {
    using namespace card_messages;
    // Line keys: every part's material, technician and work must still be there.
    {
        // The keys are checked again inside the unit, because rows may have been deleted since
        // checked ran. Works are collected only when they have a work key.
        QSet<Guid> materials, technicians, works;
        for (const CardPartLine& p : d.parts) materials << p.material;
        for (const CardWorkLine& w : d.works) {
            technicians << w.technician;
            if (!w.work.isNone()) works << w.work;
        }
        auto allThere = [&](const QString& table, const QSet<Guid>& keys) {
            for (const Guid& k : keys)
                if (!m_db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE guid = ?").arg(table), {k}).next())
                    return false;
            return true;
        };
        if (!allThere(QStringLiteral("mat00"), materials) || !allThere(QStringLiteral("Fanie_Table00"), technicians) ||
            !allThere(QStringLiteral("Work_Table00"), works))
            throw UserError(saveFailed());
    }

    SavedCard saved;
    Guid bill = reserved::unbilledCard();
    // HTime stores fromDate with the typed hour and minute and no seconds, or midnight when no
    // time is set.
    const QDateTime time(d.fromDate, d.time.isValid() ? QTime(d.time.hour(), d.time.minute()) : QTime(0, 0));
    // The order of these values matches the column order of both the UPDATE and the INSERT below.
    // The card key, or the number and bill, are appended after them.
    const QVariantList values{d.model,          d.problem,    d.customer,        d.payment, d.fromDate,
                              d.toDate,         d.workStat,   f.discount,        f.totals.total,
                              d.depot,          text(d.notes), d.deliveryDate,   f.profit,  d.device,
                              d.brand,          time,         text(d.serials)};
    if (!d.guid.isNull()) {
        // Locks the card's row for the rest of the unit: a second workstation closing
        // the same card waits here and then finds it closed.
        QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Conserving00 SET CHClose = CHClose WHERE guid = ? "
                                               "RETURNING CHClose, guidBill, Num"),
                                {d.guid});
        // cardGone means the card was deleted, and closedCard means it was closed after this draft
        // was loaded; both happen before anything is written.
        if (!q.next()) throw UserError(cardGone());
        if (q.value(0).toInt() != 0) throw UserError(closedCard());
        // The stored bill is kept, so a card that already has a bill is not billed again when it
        // closes.
        bill = guidOf(q.value(1));
        saved.num = q.value(2).toInt();
        q.finish();
        saved.guid = d.guid;
        // Every save also resets SubAmount to 0.
        m_db.exec(QStringLiteral("UPDATE Conserving00 SET MatGuid = ?, GuidProblem = ?, GuidCoustomer = ?, "
                                 "TypeP = ?, FromDate = ?, todate = ?, WorkStat = ?, Disc = ?, TAmount = ?, "
                                 "depguid = ?, notes = ?, fdate = ?, wings = ?, devguid = ?, markguid = ?, "
                                 "HTime = ?, Serials = ?, SubAmount = 0 WHERE guid = ?"),
                  values + QVariantList{d.guid});
    } else {
        // The new number is taken while holding the cards lock, so cards added at the same moment
        // from two workstations get different numbers.
        holdTransactionLock(m_db, WorkshopTable::Cards);
        saved.num = nextNumber();
        QSqlQuery q = m_db.exec(
            QStringLiteral("INSERT INTO Conserving00(MatGuid, GuidProblem, GuidCoustomer, TypeP, FromDate, "
                           "todate, WorkStat, Disc, TAmount, depguid, notes, fdate, wings, devguid, markguid, "
                           "HTime, Serials, SubAmount, CHClose, Num, guidBill) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?) RETURNING guid"),
            values + QVariantList{saved.num, bill});
        // A DbError here makes save report the generic save message, and the unit rolls back.
        if (!q.next()) throw DbError(QStringLiteral("the new card's key was not returned"));
        saved.guid = guidOf(q.value(0));
    }

    // The three lists: stored rows of the card, each draft line matched to one of them.
    auto storedRows = [&](const QString& sql) {
        QHash<Guid, Guid> rows;  // line key -> its material (parts) or nothing
        QSqlQuery q = m_db.exec(sql, {saved.guid});
        while (q.next()) rows.insert(guidOf(q.value(0)), guidOf(q.value(1)));
        return rows;
    };
    // A new card has no stored lines, so a draft line that carries a key there is refused as stale
    // and every keyless line is inserted.
    const bool existing = !d.guid.isNull();
    QHash<Guid, Guid> parts, works, accessories;
    if (existing) {
        parts = storedRows(QStringLiteral("SELECT guid, matguid FROM ConvPart00 WHERE pguid = ?"));
        works = storedRows(QStringLiteral("SELECT guid, GuidFane FROM Charges00 WHERE pguid = ?"));
        accessories = storedRows(QStringLiteral("SELECT guid, parentGuid FROM Additional00 WHERE parentGuid = ?"));
    }
    // For example, with stored parts {P1, P2} and draft lines P1 plus one keyless line, P1 is
    // updated, the keyless line is inserted and P2 is deleted at the end. A key that is not among
    // the card's stored lines, including a key listed twice, throws staleLine with the row's num.
    auto claim = [&](QHash<Guid, Guid>& stored, const Guid& line, int row) {
        if (line.isNull()) return false;
        if (!stored.contains(line)) throw UserError(staleLine(row));
        stored.remove(line);  // what is left at the end is deleted
        return true;
    };

    QSet<Guid> inside;
    bool insideRead = false;
    for (qsizetype i = 0; i < d.parts.size(); ++i) {
        const CardPartLine& p = d.parts[i];
        const BillingPart& b = f.parts[i];
        // The material stored on this line before, or the empty key for a new line.
        const Guid before = parts.value(p.guid);
        const bool update = claim(parts, p.guid, p.num);
        // Only new lines and lines whose material changed are checked against the parts category.
        // A part already fitted can therefore be saved unchanged even if it has since left the
        // category.
        if (!update || before != p.material) {
            // A part newly fitted must lie in the parts category or below it.
            if (!insideRead) {
                // The category tree is read at most once per save, and only when a check is
                // needed.
                inside = catalogue::MaterialTreeStore(m_db).categoriesInside(d.partsCategory);
                insideRead = true;
            }
            const Guid cat = guidOf(m_db.scalar(QStringLiteral("SELECT catguid FROM mat00 WHERE guid = ?"), {p.material}));
            if (!inside.contains(cat)) throw UserError(notAPart(p.num));
        }
        if (update)
            m_db.exec(QStringLiteral("UPDATE ConvPart00 SET matguid = ?, amount = ?, price = ? WHERE guid = ?"),
                      {p.material, b.amount, b.price, p.guid});
        else
            m_db.exec(QStringLiteral("INSERT INTO ConvPart00(matguid, pguid, amount, price, num) VALUES(?, ?, ?, ?, ?)"),
                      {p.material, saved.guid, b.amount, b.price, p.num});
    }
    for (qsizetype i = 0; i < d.works.size(); ++i) {
        const CardWorkLine& w = d.works[i];
        // f.wages[i] belongs to the i-th work because figures walked d.works in the same order.
        if (claim(works, w.guid, w.num))
            m_db.exec(QStringLiteral("UPDATE Charges00 SET GuidFane = ?, GuidWork = ?, amount = ?, notes = ? "
                                     "WHERE guid = ?"),
                      {w.technician, orZero(w.work), f.wages[i], text(w.notes), w.guid});
        else
            m_db.exec(QStringLiteral("INSERT INTO Charges00(GuidFane, pguid, GuidWork, amount, notes, num) "
                                     "VALUES(?, ?, ?, ?, ?, ?)"),
                      {w.technician, saved.guid, orZero(w.work), f.wages[i], text(w.notes), w.num});
    }
    for (const CardAccessory& a : d.accessories) {
        // Updating an accessory also renumbers it to the draft's num.
        if (claim(accessories, a.guid, a.num))
            m_db.exec(QStringLiteral("UPDATE Additional00 SET num = ?, addname = ? WHERE guid = ?"),
                      {a.num, a.name.trimmed(), a.guid});
        else
            m_db.exec(QStringLiteral("INSERT INTO Additional00(num, addname, parentGuid) VALUES(?, ?, ?)"),
                      {a.num, a.name.trimmed(), saved.guid});
    }
    // The stored lines left unclaimed are deleted only after every draft line has been written.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        m_db.exec(QStringLiteral("DELETE FROM ConvPart00 WHERE guid = ?"), {it.key()});
    for (auto it = works.cbegin(); it != works.cend(); ++it)
        m_db.exec(QStringLiteral("DELETE FROM Charges00 WHERE guid = ?"), {it.key()});
    for (auto it = accessories.cbegin(); it != accessories.cend(); ++it)
        m_db.exec(QStringLiteral("DELETE FROM Additional00 WHERE guid = ?"), {it.key()});

    // Closing bills only an unbilled card; a card that already has a bill keeps it and is just
    // marked closed.
    if (d.close) {
        if (notBilled(bill)) {
            // The sales invoice of the card: one line per part with the profit spread
            // over them, then the wages line.
            double wages = f.totals.wages;
            InvoiceDraft inv;
            inv.kind = DocumentKind::MaintenanceInvoice;
            inv.counterparty = d.customer;
            inv.depot = d.depot;
            // The order and valid dates are today's, while the invoice date is the card's delivery
            // date.
            inv.orderDate = QDate::currentDate();
            inv.validDate = QDate::currentDate();
            inv.date = d.deliveryDate;
            inv.payment = d.payment;
            inv.discountAmount = f.discount;
            // The note is maintenanceNotePrefix() followed by the card number.
            inv.notes = maintenanceNotePrefix() + QString::number(saved.num);
            // The invoice lines carry the parts, the profit and the wages, and the discount goes
            // into the invoice's own discount field. The invoice thus comes to the card total,
            // apart from the per-piece rounding.
            for (const BilledLine& l : billedLines(f.parts, d.wagesAccount, wages, f.profit)) {
                InvoiceLine line;
                line.row = l.num;
                line.material = l.material;
                line.amount = l.amount;
                line.price = l.price;
                inv.lines << line;
            }
            // The invoice is written in the same unit as the card, so a failure after this point
            // also undoes the invoice.
            saved.bill = InvoiceStore(m_db).writeGenerated(inv, user).guid;
            bill = saved.bill;
        }
        // CHClose = 0 in the WHERE lets a card close only once. If no row changes, the card was
        // closed meanwhile, and the unit is abandoned with closedCard.
        QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Conserving00 SET guidBill = ?, CHClose = 1 "
                                               "WHERE guid = ? AND CHClose = 0"),
                                {bill, saved.guid});
        if (q.numRowsAffected() != 1) throw UserError(closedCard());
    }
    return saved;
}

// Probes the parts table first, then the works table; a key found in neither gives no kind.
std::optional<CardLineKind> CardStore::lineKind(const Guid& line) {
    if (m_db.exec(QStringLiteral("SELECT 1 FROM ConvPart00 WHERE guid = ?"), {line}).next()) return CardLineKind::Part;
    if (m_db.exec(QStringLiteral("SELECT 1 FROM Charges00 WHERE guid = ?"), {line}).next()) return CardLineKind::Work;
    return std::nullopt;
}

// Deletes one part or work line in its own write transaction, refusing when the card it belongs to
// is closed.
void CardStore::deleteLine(CardLineKind kind, const Guid& line) {
    const QString table = kind == CardLineKind::Part ? QStringLiteral("ConvPart00") : QStringLiteral("Charges00");
    writeTransaction(m_db, [&] {
        // The card's row is locked first, so a closing save elsewhere is not overtaken.
        QSqlQuery q = m_db.exec(QStringLiteral("UPDATE Conserving00 SET CHClose = CHClose WHERE guid = "
                                               "(SELECT pguid FROM %1 WHERE guid = ?) RETURNING CHClose")
                                    .arg(table),
                                {line});
        if (!q.next()) return;  // gone already, or a line of no card: nothing to delete
        if (q.value(0).toInt() != 0) throw UserError(card_messages::closedCard());
        q.finish();
        // The table name comes only from the line kind, never from input; the line key is bound.
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE guid = ?").arg(table), {line});
    });
}

namespace card_lookups {

using catalogue::Lookup;
using catalogue::LookupRow;
using catalogue::readLookupRows;

// Customers can be found by number (nnum) or by name prefix, and only rows marked Customer = 1 are
// listed, at most 1000.
Lookup customers(Database& db) {
    return catalogue::lookups::numberOrName(
        db,
        QStringLiteral("SELECT cname, guid, num, mob FROM Customer00 WHERE Customer = 1 AND nnum = ? "
                       "ORDER BY nnum") +
            kLimit,
        QStringLiteral("SELECT cname, guid, num, mob FROM Customer00 WHERE Customer = 1 AND cname LIKE ? "
                       "ORDER BY nnum, num") +
            kLimit);
}

// Devices are the categories under the configured devices category; brands under a device and
// models in a brand follow the same chain.
Lookup devices(Database& db, std::function<Guid()> devicesCategory) {
    return catalogue::lookups::categoriesUnderParent(db, std::move(devicesCategory));
}

Lookup brands(Database& db, std::function<Guid()> device) {
    return catalogue::lookups::categoriesUnderParent(db, std::move(device));
}

Lookup models(Database& db, std::function<Guid()> brand) {
    return catalogue::lookups::materialsByCodeInCategory(db, std::move(brand));
}

// Problems belong to a device; with no device function set, the zero key is bound as the device.
Lookup problems(Database& db, std::function<Guid()> device) {
    return catalogue::lookups::numberOrName(
        db,
        QStringLiteral("SELECT NotesS, guid, num, NotesL FROM Problem00 WHERE MatGuid = ? AND num = ? "
                       "ORDER BY num") +
            kLimit,
        QStringLiteral("SELECT NotesS, guid, num, NotesL FROM Problem00 WHERE MatGuid = ? AND NotesS LIKE ? "
                       "ORDER BY num") +
            kLimit,
        [device = std::move(device)] { return QVariantList{device ? device() : Guid::zero()}; });
}

// Technicians and works are both found by their number or by name prefix, ordered by number.
Lookup technicians(Database& db) {
    return catalogue::lookups::numberOrName(
        db, QStringLiteral("SELECT fname, guid, fnum FROM Fanie_Table00 WHERE fnum = ? ORDER BY fnum") + kLimit,
        QStringLiteral("SELECT fname, guid, fnum FROM Fanie_Table00 WHERE fname LIKE ? ORDER BY fnum") + kLimit);
}

Lookup works(Database& db) {
    return catalogue::lookups::numberOrName(
        db, QStringLiteral("SELECT wname, guid, wnum FROM Work_Table00 WHERE wnum = ? ORDER BY wnum") + kLimit,
        QStringLiteral("SELECT wname, guid, wnum FROM Work_Table00 WHERE wname LIKE ? ORDER BY wnum") + kLimit);
}

// The lookup keeps a reference to db, so the Database must outlive it.
Lookup parts(Database& db, std::function<Guid()> partsCategory) {
    return [&db, partsCategory = std::move(partsCategory)](const QString& typed) {
        const Guid category = partsCategory ? partsCategory() : Guid::zero();
        // With no parts category the list is empty and no query runs.
        if (category.isNone()) return QList<LookupRow>{};
        const QSet<Guid> inside = catalogue::MaterialTreeStore(db).categoriesInside(category);
        // The proposed price: the sale price of the material's default unit.
        const QString columns = QStringLiteral(
            "SELECT matname, guid, matnum, CASE CBVirt WHEN 2 THEN salp2 WHEN 3 THEN salp3 ELSE salp END, "
            "catguid FROM mat00 WHERE ");
        QList<LookupRow> rows;
        // A typed code that resolves to a material is tried first, and a name prefix search runs
        // only if that gives nothing. Either way, rows outside the parts category tree are dropped
        // afterwards, so the list can be shorter than the 1000-row cap even when more names match.
        if (const auto material = catalogue::resolveMaterialCode(db, typed))
            rows = readLookupRows(db, columns + QStringLiteral("guid = ?"), {*material});
        if (rows.isEmpty())
            rows = readLookupRows(db, columns + QStringLiteral("matname LIKE ? ORDER BY matnum") + kLimit,
                                  {catalogue::prefixPattern(typed)});
        rows.removeIf([&](const LookupRow& r) { return !inside.contains(Guid::fromText(r.extra.value(1).toString())); });
        return rows;
    };
}

}  // namespace card_lookups

}  // namespace tavrix

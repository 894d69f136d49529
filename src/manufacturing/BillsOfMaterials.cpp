/*
 * Reads and saves bills of materials held in BuildMat, one row per manufactured material, and
 * SubBuildMat, its components linked by Masteguid. list, load and loadByMaterial read definitions
 * with their materials' names, and componentsFor scales a material's components by a quantity.
 * save checks the draft's rows and quantities without touching the database, then runs write
 * inside writeTransaction. write takes a lock, checks again against the stored data, and brings
 * the stored components in line with the grid. A DbError from the write is reported as saveFailed.
 */
#include "manufacturing/BillsOfMaterials.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Transaction.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace tavrix::manufacturing {

namespace bom_messages {
namespace {
QString tr(const char* text) { return QCoreApplication::translate("BillsOfMaterials", text); }
}  // namespace
QString noMaterial() { return tr("ادخل اسم المادة المراد تصنيعها"); }
QString noComponent() { return tr("ادخل مادة جزئية واحدة على الاقل"); }
QString badQuantity(int row) { return tr("الكمية في السطر %1 غير صحيحة").arg(row); }
QString alreadyManufactured() { return tr("هذه المادة مصنعة مسبقا"); }
QString saveFailed() { return tr("حدث خطأ اثناء الحفظ ولم يحفظ شيء"); }
}  // namespace bom_messages

namespace {

using Display = BomCheckError::Display;

// Keys come back from queries as text and are read back into Guid.
Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }

QString tr(const char* text) { return QCoreApplication::translate("BillsOfMaterials", text); }

}  // namespace

QList<BomListEntry> BillsOfMaterials::list() {
    // The subquery counts each definition's components. The LEFT JOIN keeps a definition whose
    // material row is missing, and that entry then has an empty name.
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT b.guid, b.num, b.matguid, m.matname, "
        "(SELECT COUNT(*) FROM SubBuildMat s WHERE s.Masteguid = b.guid) "
        "FROM BuildMat b LEFT JOIN mat00 m ON m.guid = b.matguid ORDER BY b.num, b.guid"));
    QList<BomListEntry> result;
    while (q.next())
        result << BomListEntry{guidOf(q.value(0)), q.value(1).toInt(), guidOf(q.value(2)),
                               q.value(3).toString().trimmed(), q.value(4).toInt()};
    return result;
}

std::optional<BomDefinition> BillsOfMaterials::load(const Guid& definition) {
    if (definition.isNone()) return std::nullopt;
    QSqlQuery h = m_db.exec(QStringLiteral("SELECT b.num, b.matguid, m.matname FROM BuildMat b "
                                           "LEFT JOIN mat00 m ON m.guid = b.matguid WHERE b.guid = ?"),
                            {definition});
    // An unknown key gives nothing rather than an empty definition.
    if (!h.next()) return std::nullopt;
    BomDefinition d;
    d.guid = definition;
    d.num = h.value(0).toInt();
    d.material = guidOf(h.value(1));
    d.materialName = h.value(2).toString().trimmed();
    // Releases the header's result before the component query runs on the same database.
    h.finish();
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT s.guid, s.num, s.matguid, m.matname, s.amount "
                                           "FROM SubBuildMat s LEFT JOIN mat00 m ON m.guid = s.matguid "
                                           "WHERE s.Masteguid = ? ORDER BY s.num, s.guid"),
                            {definition});
    while (q.next())
        d.components << BomComponent{guidOf(q.value(0)), q.value(1).toInt(), guidOf(q.value(2)),
                                     q.value(3).toString().trimmed(), q.value(4).toDouble()};
    return d;
}

std::optional<BomDefinition> BillsOfMaterials::loadByMaterial(const Guid& material) {
    if (material.isNone()) return std::nullopt;
    // When several definitions name the material, the one with the lowest num, then the lowest
    // key, is loaded.
    const Guid definition = guidOf(m_db.scalar(
        QStringLiteral("SELECT guid FROM BuildMat WHERE matguid = ? ORDER BY num, guid LIMIT 1"), {material}));
    return load(definition);
}

std::optional<Guid> BillsOfMaterials::step(catalogue::Step step, const std::optional<BomDefinition>& current) {
    std::optional<catalogue::CardPosition> at;
    // Without a loaded definition `at` stays empty, and stepThrough gets no current position.
    if (current) at = catalogue::CardPosition{current->num, current->guid};
    return catalogue::stepThrough(m_db, QStringLiteral("BuildMat"), QStringLiteral("num"), {}, {}, step, at);
}

QList<ComponentNeed> BillsOfMaterials::componentsFor(const Guid& material, double quantity) {
    QList<ComponentNeed> needs;
    if (material.isNone()) return needs;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT s.matguid, s.amount FROM SubBuildMat s "
                                           "JOIN BuildMat b ON b.guid = s.Masteguid "
                                           "WHERE b.matguid = ? ORDER BY b.num, b.guid, s.num, s.guid"),
                            {material});
    while (q.next())
        needs << ComponentNeed{guidOf(q.value(0)), roundHalfEven(quantity * q.value(1).toDouble(), 3) + 0.0};
    return needs;
}

bool BillsOfMaterials::isManufactured(const Guid& material) {
    if (material.isNone()) return false;
    return m_db.exec(QStringLiteral("SELECT 1 FROM BuildMat WHERE matguid = ? LIMIT 1"), {material}).next();
}

Guid BillsOfMaterials::save(const BomDraft& draft) {
    if (draft.material.isNone()) throw BomCheckError(bom_messages::noMaterial(), Display::MessageBox);
    QList<std::pair<BomRow, double>> rows;
    QSet<int> seenRows;
    // First pass: the row numbers of the filled rows must be within 1 to kBomRows and must not
    // repeat. A duplicate row is therefore reported before any bad quantity. Rows with no material
    // are skipped and never checked.
    for (const BomRow& r : draft.rows) {
        if (r.material.isNone()) continue;
        if (r.row < 1 || r.row > kBomRows)
            throw BomCheckError(tr("رقم السطر %1 خارج المدى من 1 الى %2").arg(r.row).arg(kBomRows),
                                Display::MessageBox);
        if (seenRows.contains(r.row))
            throw BomCheckError(tr("السطر %1 مكرر").arg(r.row), Display::MessageBox);
        seenRows.insert(r.row);
    }
    for (const BomRow& r : draft.rows) {
        if (r.material.isNone()) continue;
        const std::optional<double> amount = parseNumber(r.quantity.trimmed());
        // A negative quantity, or one that numberProblem rejects as a Quantity, refuses the whole
        // save and names the row.
        if (!amount || *amount < 0 || numberProblem(NumberKind::Quantity, *amount, QString()))
            throw BomCheckError(bom_messages::badQuantity(r.row), Display::MessageBox);
        rows << std::pair{r, *amount + 0.0};
    }
    // If every row is empty the save is refused. This is the one refusal shown as the short
    // message.
    if (rows.isEmpty()) throw BomCheckError(bom_messages::noComponent(), Display::ShortMessage);
    try {
        return writeTransaction(m_db, [&] { return write(draft, rows); });
    } catch (const DbError&) {
        throw UserError(bom_messages::saveFailed());
    }
}

Guid BillsOfMaterials::write(const BomDraft& draft, const QList<std::pair<BomRow, double>>& rows) {
    // One definition per material: the check and the write are one step for every
    // workstation.
    holdTransactionLock(m_db, LockClass::BillsOfMaterials, 0);
    // The materials are checked again under the lock, because they could have been deleted after
    // the window picked them.
    if (!m_db.exec(QStringLiteral("SELECT 1 FROM mat00 WHERE guid = ?"), {draft.material}).next())
        throw BomCheckError(bom_messages::noMaterial(), Display::MessageBox);
    for (const auto& [r, amount] : rows)
        if (!m_db.exec(QStringLiteral("SELECT 1 FROM mat00 WHERE guid = ?"), {r.material}).next())
            throw BomCheckError(tr("مادة السطر %1 غير موجودة").arg(r.row), Display::MessageBox);
    Guid definition = draft.loaded;
    // With a loaded definition, its row is kept and re-pointed. Without one, a new BuildMat row is
    // inserted.
    if (!definition.isNone()) {
        if (!m_db.exec(QStringLiteral("SELECT 1 FROM BuildMat WHERE guid = ?"), {definition}).next())
            throw BomCheckError(tr("لم يعد هذا التعريف موجودا: افتح النافذة من جديد"), Display::MessageBox);
        // Another definition already holding the new material refuses the save, keeping one
        // definition per material.
        if (m_db.exec(QStringLiteral("SELECT 1 FROM BuildMat WHERE matguid = ? AND guid <> ? LIMIT 1"),
                      {draft.material, definition})
                .next())
            throw BomCheckError(bom_messages::alreadyManufactured(), Display::MessageBox);
        m_db.exec(QStringLiteral("UPDATE BuildMat SET matguid = ? WHERE guid = ?"), {draft.material, definition});
    } else {
        if (m_db.exec(QStringLiteral("SELECT 1 FROM BuildMat WHERE matguid = ? LIMIT 1"), {draft.material}).next())
            throw BomCheckError(bom_messages::alreadyManufactured(), Display::MessageBox);
        // The number is taken while the lock is held, so two workstations cannot take the same
        // num.
        const int num = m_db.nextNumber(QStringLiteral("BuildMat"), QStringLiteral("num"));
        QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO BuildMat(matguid, num) VALUES(?, ?) RETURNING guid"),
                                {draft.material, num});
        // This DbError is caught by save, which reports it as saveFailed.
        if (!q.next()) throw DbError(QStringLiteral("the new definition's key was not returned"));
        definition = guidOf(q.value(0));
    }

    // The grid is the definition: stored components it still holds are updated in
    // place (they keep their num), new ones take their grid row, the rest go.
    QSet<Guid> stored;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid FROM SubBuildMat WHERE Masteguid = ?"), {definition});
        while (q.next()) stored.insert(guidOf(q.value(0)));
    }
    QSet<Guid> kept;
    for (const auto& [r, amount] : rows) {
        // A grid row updates its stored component only if that component belongs to this
        // definition and no earlier row has claimed it. Otherwise the row is inserted as new. For
        // example, two rows loaded from the same component give one update and one insert.
        if (!r.stored.isNone() && stored.contains(r.stored) && !kept.contains(r.stored)) {
            m_db.exec(QStringLiteral("UPDATE SubBuildMat SET matguid = ?, amount = ? WHERE guid = ?"),
                      {r.material, amount, r.stored});
            kept.insert(r.stored);
        } else {
            // A new component takes its grid row number as its num.
            m_db.exec(QStringLiteral("INSERT INTO SubBuildMat(Masteguid, matguid, num, amount) VALUES(?, ?, ?, ?)"),
                      {definition, r.material, r.row, amount});
        }
    }
    // Stored components that no grid row kept are deleted, so emptying a row in the window removes
    // its component.
    for (const Guid& g : std::as_const(stored))
        if (!kept.contains(g)) m_db.exec(QStringLiteral("DELETE FROM SubBuildMat WHERE guid = ?"), {g});
    return definition;
}

}  // namespace tavrix::manufacturing

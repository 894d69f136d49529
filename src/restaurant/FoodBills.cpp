/*
 * Reads and writes food bills. FoodAu00 holds each bill's header (number, table, customer, date,
 * discount, IsOpen), FoodBu00 holds its lines under ParentGuid, and mat00 gives dish names and
 * sale prices. An open table bill is stored with IsOpen = 1. A take-away bill is stored with table
 * -1 and IsOpen = -1, and closeTable sets IsOpen = 0. save checks the draft without the database.
 * Then, in one write transaction under the FoodBills lock, it checks the customer and every dish,
 * updates an editable stored bill, joins the table's open bill or inserts a new one, and finally
 * deletes, updates and inserts lines.
 */
#include "restaurant/FoodBills.h"

#include "core/Database.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Transaction.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlQuery>

namespace tavrix::restaurant {

namespace food_text {
namespace {
QString tr(const char* text) { return QCoreApplication::translate("FoodBill", text); }
}  // namespace
QString noCustomer() { return tr("ادخل اسم الزبون"); }
QString noLines() { return tr("لايمكن حفظ الفاتورة بدون اقلام"); }
QString closedOrPosted() { return tr("هذه الفاتورة مغلقة او مرحلة ولا يمكن تعديلها"); }
QString noEmptyRow() { return tr("لا يوجد سطر فارغ في الفاتورة"); }
QString mustSave() { return tr("يجب حفظ الفاتورة"); }
QString tableClosed() { return tr("تم اغلاق حساب الطاولة"); }
QString tableCaption(int table) { return tr("الطاولة رقم  ") + QString::number(table); }
QString tablePanelCaption(int table) { return tr("الطاولة رقم   ") + QString::number(table); }
QString takeAway() { return tr("مبيع مباشر"); }
QString unknownMaterial(int row) { return tr("مادة السطر %1 غير موجودة").arg(row); }
QString badTable(int table) { return tr("لا توجد طاولة برقم %1").arg(table); }
}  // namespace food_text

namespace {

QString tr(const char* text) { return QCoreApplication::translate("FoodBill", text); }

// The same 99 rows as the grid of FoodBillLines.
constexpr int kMaxRows = 99;

Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }

// A null string becomes an empty one, so the notes column is given "" rather than a null value.
QVariant text(const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

// A figure of a line or of the bill: a number within the shop's bounds, not below 0.
void checkFigure(NumberKind kind, double value, const QString& field) {
    // The bounds for the kind come first; the check for figures below zero comes after.
    checkNumber(kind, value, field);
    if (value < 0) throw FoodBillRefusal(tr("%1: لا يقبل رقماً اقل من الصفر").arg(field));
}

// Runs before any query, so a draft refused here never opens a transaction.
void checkDraft(const FoodBillDraft& d) {
    if (d.customer.isNone()) throw FoodBillRefusal(food_text::noCustomer());
    if (d.lines.isEmpty()) throw FoodBillRefusal(food_text::noLines(), FoodBillRefusal::Shown::Short);
    if (d.lines.size() > kMaxRows)
        throw FoodBillRefusal(tr("لا تتسع الفاتورة لاكثر من %1 سطراً").arg(kMaxRows));
    checkFigure(NumberKind::Amount, d.discount, tr("الحسم"));
    if (!d.date.isValid()) throw FoodBillRefusal(tr("تاريخ الفاتورة غير صالح"));
    for (int i = 0; i < d.lines.size(); ++i) {
        const FoodBillLine& l = d.lines[i];
        // Messages use the line's num, or its position from 1 when num is 0.
        const int row = l.num > 0 ? l.num : i + 1;
        // num 0 is allowed and means unset; save then uses the line's position.
        if (l.num < 0 || l.num > kMaxRows)
            throw FoodBillRefusal(tr("رقم السطر %1 خارج الاسطر 1 الى %2").arg(l.num).arg(kMaxRows));
        if (l.material.isNone()) throw FoodBillRefusal(food_text::unknownMaterial(row));
        checkFigure(NumberKind::Quantity, l.amount, tr("الكمية في السطر %1").arg(row));
        checkFigure(NumberKind::Amount, l.price, tr("السعر في السطر %1").arg(row));
        checkText(l.notes, limits::kMaxNotesLength, tr("ملاحظات السطر %1").arg(row));
    }
}

}  // namespace

double LoadedFoodBill::sum() const {
    double s = 0;
    for (const LoadedFoodBillLine& l : lines) s += l.amount * l.price;
    return s;
}

// Key 0 makes every save and closeTable contend for the same lock, so their reads and writes of
// open bills run one at a time.
void lockFoodBills(Database& db) { holdTransactionLock(db, LockClass::FoodBills, 0); }

std::optional<LoadedFoodBill> FoodBills::load(const Guid& bill) {
    if (bill.isNone()) return std::nullopt;
    LoadedFoodBill b;
    {
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT b.guid, b.Num, b.CGuid, c.Cname, b.BDate, b.NumTable, b.IsOpen, "
                           "b.IsTravel, b.DisAmount FROM FoodAu00 b LEFT JOIN Customer00 c ON c.guid = b.CGuid "
                           "WHERE b.guid = ?"),
            {bill});
        if (!q.next()) return std::nullopt;
        b.guid = guidOf(q.value(0));
        b.num = q.value(1).toInt();
        b.customer = guidOf(q.value(2));
        b.customerName = q.value(3).toString().trimmed();
        b.date = dateOfColumn(q.value(4));
        b.table = q.value(5).toInt();
        b.isOpen = q.value(6).toInt();
        b.isTravel = q.value(7).toInt();
        b.discount = q.value(8).toDouble();
    }
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT l.guid, l.num, l.matguid, l.amount, l.price, l.notes, m.matname "
                       "FROM FoodBu00 l LEFT JOIN mat00 m ON m.guid = l.matguid "
                       "WHERE l.ParentGuid = ? ORDER BY l.num, l.guid"),
        {bill});
    while (q.next()) {
        LoadedFoodBillLine l;
        l.guid = guidOf(q.value(0));
        l.num = q.value(1).toInt();
        l.material = guidOf(q.value(2));
        l.amount = q.value(3).toDouble();
        l.price = q.value(4).toDouble();
        l.notes = q.value(5).toString();
        // A line whose material is gone loads with an empty name.
        l.materialName = q.value(6).toString().trimmed();
        b.lines.append(l);
    }
    return b;
}

std::optional<LoadedFoodBill> FoodBills::openBillOf(int table) {
    Guid bill;
    {
        // The lowest-numbered open bill of the table is chosen, the same one save joins and
        // openTables lists.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid FROM FoodAu00 WHERE NumTable = ? AND IsOpen = 1 "
                                               "ORDER BY Num LIMIT 1"),
                                {table});
        if (!q.next()) return std::nullopt;
        bill = guidOf(q.value(0));
    }
    return load(bill);
}

SavedFoodBill FoodBills::save(const FoodBillDraft& draft) {
    checkDraft(draft);
    // The table range is checked only for a new bill; -1 (take-away) passes. A stored bill's table
    // is never written.
    if (draft.guid.isNull() && draft.table != -1 && (draft.table < 1 || draft.table > tableCount()))
        throw FoodBillRefusal(food_text::badTable(draft.table));

    return writeTransaction(m_db, [&] {
        // The lock is taken before any read, so two workstations opening the same table cannot
        // both miss its open bill and insert two.
        lockFoodBills(m_db);
        // The customer is checked again inside the transaction, since it may have been deleted
        // after the draft was made.
        if (!m_db.exec(QStringLiteral("SELECT 1 FROM Customer00 WHERE guid = ?"), {draft.customer}).next())
            throw FoodBillRefusal(food_text::noCustomer());
        // Every dish must still be in the catalogue: one query for the bill's dishes.
        {
            // Each dish is listed once, giving one placeholder per distinct key. Example: dishes
            // A, B, A give "IN (?, ?)".
            QList<Guid> wanted;
            QSet<Guid> seen;
            for (const FoodBillLine& l : draft.lines)
                if (!seen.contains(l.material)) {
                    seen.insert(l.material);
                    wanted << l.material;
                }
            QStringList marks(wanted.size(), QStringLiteral("?"));
            QSet<Guid> found;
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid FROM mat00 WHERE guid IN (%1)").arg(marks.join(u',')),
                                    QVariantList(wanted.begin(), wanted.end()));
            while (q.next()) found.insert(guidOf(q.value(0)));
            // The result is released before the following statements run on the same connection.
            q.finish();
            // The first line in draft order whose dish is missing is the one reported.
            for (int i = 0; i < draft.lines.size(); ++i)
                if (!found.contains(draft.lines[i].material))
                    throw FoodBillRefusal(
                        food_text::unknownMaterial(draft.lines[i].num > 0 ? draft.lines[i].num : i + 1));
        }

        SavedFoodBill saved;
        int firstNum = 0;  // the last row of a bill joined: the new lines follow it
        QSet<Guid> storedLines;
        if (!draft.guid.isNull()) {
            // A loaded bill changes only while it is an open table bill or an unposted
            // take-away bill: a bill closed or posted meanwhile is left alone.
            QSqlQuery q = m_db.exec(
                QStringLiteral("UPDATE FoodAu00 SET CGuid = ?, BDate = ?, IsTravel = 0, DisAmount = ? "
                               "WHERE guid = ? AND ((IsOpen = 1 AND NumTable > 0) OR "
                               "(IsOpen = -1 AND IsTravel = 0)) RETURNING Num"),
                {draft.customer, draft.date, draft.discount, draft.guid});
            if (!q.next()) throw FoodBillRefusal(food_text::closedOrPosted());
            saved.guid = draft.guid;
            // Num comes from RETURNING; a stored bill keeps its number.
            saved.num = q.value(0).toInt();
        } else {
            std::optional<Guid> open;
            // Take-away bills never join another bill.
            if (draft.table > 0) {
                QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, Num FROM FoodAu00 WHERE NumTable = ? "
                                                       "AND IsOpen = 1 ORDER BY Num LIMIT 1"),
                                        {draft.table});
                if (q.next()) {
                    open = guidOf(q.value(0));
                    saved.num = q.value(1).toInt();
                }
            }
            if (open) {
                // Another workstation opened this table meanwhile: the guests get one
                // bill, and the accounts the same sums as with two.
                saved.guid = *open;
                saved.joined = true;
                m_db.exec(QStringLiteral("UPDATE FoodAu00 SET IsTravel = 0, DisAmount = DisAmount + ? "
                                         "WHERE guid = ?"),
                          {draft.discount, *open});
                // Example: the open bill's lines reach row 4 and the draft has 3 lines, so they
                // become rows 5, 6 and 7. At row 97 with 3 lines, 100 > 99 is refused.
                firstNum = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(num), 0) FROM FoodBu00 "
                                                      "WHERE ParentGuid = ?"),
                                       {*open})
                               .toInt();
                if (firstNum + draft.lines.size() > kMaxRows)
                    throw FoodBillRefusal(tr("لا تتسع الفاتورة لاكثر من %1 سطراً").arg(kMaxRows));
            } else {
                saved.num = m_db.nextNumber(QStringLiteral("FoodAu00"), QStringLiteral("Num"));
                QSqlQuery q = m_db.exec(
                    QStringLiteral("INSERT INTO FoodAu00(CGuid, BDate, NumTable, IsTravel, Num, DisAmount, IsOpen) "
                                   "VALUES(?, ?, ?, 0, ?, ?, ?) RETURNING guid"),
                    {draft.customer, draft.date, draft.table, saved.num, draft.discount, draft.table > 0 ? 1 : -1});
                q.next();
                saved.guid = guidOf(q.value(0));
            }
        }
        // Stored keys are read only for a loaded bill. For a joined or new bill the set stays
        // empty, so any draft line carrying a key is refused below.
        if (!draft.guid.isNull()) {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid FROM FoodBu00 WHERE ParentGuid = ?"), {saved.guid});
            while (q.next()) storedLines.insert(guidOf(q.value(0)));
        }

        for (const Guid& gone : draft.removed) {
            if (!storedLines.contains(gone)) continue;  // removed meanwhile, or never this bill's
            m_db.exec(QStringLiteral("DELETE FROM FoodBu00 WHERE guid = ? AND ParentGuid = ?"), {gone, saved.guid});
            storedLines.remove(gone);
        }
        // Prepared once and run for each changed line.
        QSqlQuery update = m_db.prepare(
            QStringLiteral("UPDATE FoodBu00 SET matguid = ?, price = ?, amount = ?, notes = ?, num = ? "
                           "WHERE guid = ? AND ParentGuid = ?"));
        // New lines go in with one statement; changed ones are updated one by one.
        QVariantList inserted;
        for (int i = 0; i < draft.lines.size(); ++i) {
            const FoodBillLine& l = draft.lines[i];
            // A joined bill takes the new lines after its own, in their order.
            const int num = saved.joined ? firstNum + i + 1 : (l.num > 0 ? l.num : i + 1);
            if (!l.guid.isNull()) {
                if (!storedLines.contains(l.guid))
                    throw FoodBillRefusal(
                        tr("السطر %1 لم يعد من اسطر هذه الفاتورة، افتح الفاتورة من جديد").arg(num));
                // The ParentGuid condition keeps the update within this bill's lines.
                m_db.run(update, {l.material, l.price, l.amount, text(l.notes), num, l.guid, saved.guid});
            } else {
                // Six values per line, in the order of the INSERT's column list.
                inserted << saved.guid << l.material << l.price << l.amount << text(l.notes) << num;
            }
        }
        if (!inserted.isEmpty()) {
            // One "(?, ?, ?, ?, ?, ?)" group per new line: 18 values give 3 groups.
            QStringList rows(inserted.size() / 6, QStringLiteral("(?, ?, ?, ?, ?, ?)"));
            m_db.exec(QStringLiteral("INSERT INTO FoodBu00(ParentGuid, matguid, price, amount, notes, num) VALUES ") +
                          rows.join(QStringLiteral(", ")),
                      inserted);
        }
        return saved;
    });
}

int FoodBills::closeTable(int table) {
    return writeTransaction(m_db, [&] {
        lockFoodBills(m_db);
        // Every open bill of the table is closed, and the count of rows returned is the result: 0
        // when none was open.
        QSqlQuery q = m_db.exec(
            QStringLiteral("UPDATE FoodAu00 SET IsOpen = 0 WHERE NumTable = ? AND IsOpen = 1 RETURNING guid"),
            {table});
        int closed = 0;
        while (q.next()) ++closed;
        return closed;
    });
}

QList<OpenTable> FoodBills::openTables() {
    QList<OpenTable> tables;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT NumTable, guid, Num FROM FoodAu00 "
                                           "WHERE NumTable > 0 AND IsOpen = 1 ORDER BY NumTable, Num"));
    while (q.next()) {
        const int table = q.value(0).toInt();
        // Ordering by table and then number keeps only the lowest-numbered open bill of each
        // table.
        if (!tables.isEmpty() && tables.last().table == table) continue;
        tables.append({table, guidOf(q.value(1)), q.value(2).toInt()});
    }
    return tables;
}

int FoodBills::tableCount() {
    const QVariant n = m_db.scalar(QStringLiteral("SELECT NumTables FROM Option_Table LIMIT 1"));
    // A missing row or a negative value gives 0, and then every table number is refused for a new
    // bill.
    return std::max(0, n.toInt());
}

std::optional<Dish> FoodBills::dish(const Guid& material) {
    // A none key returns nothing without a query; a found dish's price is its sale price salp.
    if (material.isNone()) return std::nullopt;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT matname, guid, matnum, salp FROM mat00 WHERE guid = ?"),
                            {material});
    if (!q.next()) return std::nullopt;
    return Dish{guidOf(q.value(1)), q.value(0).toString().trimmed(), q.value(2).toString().trimmed(),
                q.value(3).toDouble()};
}

}  // namespace tavrix::restaurant

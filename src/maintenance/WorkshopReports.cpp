/*
 * Computes the workshop's reports from the repair cards (Conserving00) and their lines: parts in
 * ConvPart00 and technicians' charges in Charges00. Each report checks its arguments first,
 * throwing UserError with a workshop_texts message, then reads under a ReadSnapshot. A card's date
 * comes from dateColumnOf: the delivery date for delivered cards, the promised date otherwise.
 * customerWorks reads its cards, then all their lines in one statement, then the device paths
 * through materialPaths. The table functions give column names, rows of text and the indexes of
 * the columns that hold numbers.
 */
#include "maintenance/WorkshopReports.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "maintenance/OpenCards.h"
#include "reports/SalesReports.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace tavrix {

namespace {

Guid guidOf(const QVariant& v) { return Guid::fromText(v.toString()); }

// A sum of figures with at most three decimals, without the binary noise of adding.
double money(const QVariant& v) { return roundHalfEven(roundHalfEven(v.toDouble(), 6), 3) + 0.0; }

// The range 0..3 is the four CardState values.
void checkState(int state) {
    if (state < 0 || state > 3) throw UserError(workshop_texts::badState());
}

void checkPeriod(const QDate& from, const QDate& to) {
    // An invalid date gets the same message as a reversed period; from equal to to, a single day,
    // passes.
    if (!from.isValid() || !to.isValid() || from > to) throw UserError(workshop_texts::periodReversed());
}

// The date a card is selected and shown by: delivered cards by their delivery date,
// the others by the date promised. Fixed text, never input.
QString dateColumnOf(int state) {
    return state == int(CardState::Delivered) ? QStringLiteral("c.fdate") : QStringLiteral("c.todate");
}

}  // namespace

namespace workshop_texts {
// Delivered is translated in this file's context; other values go to cardStateText, which returns
// empty outside 0..3.
QString stateText(int state) {
    if (state == int(CardState::Delivered)) return QCoreApplication::translate("WorkshopReports", "مسلم");
    return cardStateText(state);
}
QString badState() {
    return QCoreApplication::translate("WorkshopReports", "حالة البطاقة غير صحيحة: اختر 0 منتهي، 1 قيد الصيانة، "
                                                          "2 انتظار او 3 مسلم");
}
QString enterCustomer() { return QCoreApplication::translate("WorkshopReports", "ادخل اسم الزبون"); }
QString periodReversed() { return QCoreApplication::translate("WorkshopReports", "تاريخ البداية بعد تاريخ النهاية"); }
}  // namespace workshop_texts

CardsByState WorkshopReports::cardsByState(int state) {
    // Any state is listed, delivered too, with no date bound.
    checkState(state);
    ReadSnapshot snapshot(m_db);
    CardsByState out;
    out.state = state;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT c.Num, c.GuidCoustomer, cu.cname, %1 FROM Conserving00 c "
                                           "LEFT JOIN Customer00 cu ON cu.guid = c.GuidCoustomer "
                                           "WHERE c.WorkStat = ? ORDER BY c.Num")
                                .arg(dateColumnOf(state)),
                            {state});
    // Cards come by number, and a missing customer leaves the name empty.
    while (q.next())
        out.cards << CardByState{q.value(0).toInt(), guidOf(q.value(1)), q.value(2).toString().trimmed(),
                                 dateOfColumn(q.value(3))};
    return out;
}

TechnicianDues WorkshopReports::technicianDues(const QDate& from, const QDate& to,
                                               const std::optional<Guid>& technician) {
    checkPeriod(from, to);
    ReadSnapshot snapshot(m_db);
    TechnicianDues out;
    out.from = from;
    out.to = to;
    // The dates come first and the technician last, matching the order of the marks once `only` is
    // placed after the BETWEEN.
    QVariantList params{from, to};
    QString only;
    if (technician) {
        only = QStringLiteral(" AND ch.GuidFane = ?");
        params << *technician;
    }
    // Every card received in the period counts, open or closed.
    // The lines are summed first (the cards of the period as a set, one pass over the
    // lines), the names joined to the sums.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT d.GuidFane, f.fname, d.amount FROM "
                                           "(SELECT ch.GuidFane, SUM(ch.amount) AS amount FROM Charges00 ch "
                                           "WHERE ch.pguid IN (SELECT c.guid FROM Conserving00 c "
                                           "WHERE c.FromDate BETWEEN ? AND ?)%1 GROUP BY ch.GuidFane) d "
                                           "LEFT JOIN Fanie_Table00 f ON f.guid = d.GuidFane "
                                           "ORDER BY COALESCE(f.fnum, 0), d.GuidFane")
                                .arg(only),
                            params);
    // Rows come by technician number. Charges whose technician row is gone sort first, through
    // COALESCE to 0, and carry an empty name.
    while (q.next())
        out.rows << TechnicianDue{guidOf(q.value(0)), q.value(1).toString().trimmed(), money(q.value(2))};
    return out;
}

// For each wanted material, builds the text of its category chain from the root down, followed by
// its own name, joined by '-'.
QHash<Guid, QString> WorkshopReports::materialPaths(const QList<Guid>& materials) {
    QHash<Guid, QString> out;
    if (materials.isEmpty()) return out;
    // The tree is read once: each category's parent (its first tree row, as the tree
    // shows it) and its name.
    QHash<Guid, Guid> parentOf;
    QHash<Guid, QString> categoryName;
    QHash<Guid, std::pair<QString, Guid>> material;
    // Duplicates in the input are asked for once.
    const QSet<Guid> wanted(materials.begin(), materials.end());
    // Rows come in descending num, so each later insert overwrites the earlier one. Each category
    // keeps the parent of its lowest-numbered row, its first as the tree shows it.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CatGuidGuid, parentGuid FROM TreeView ORDER BY num DESC, guid DESC"));
    while (q.next()) parentOf.insert(guidOf(q.value(0)), guidOf(q.value(1)));
    q = m_db.exec(QStringLiteral("SELECT guid, cname FROM Category00"));
    while (q.next()) categoryName.insert(guidOf(q.value(0)), q.value(1).toString().trimmed());
    // The cursor is released before the material statements run.
    q.finish();
    // The materials' names and categories, a slice of keys per statement.
    const QList<Guid> keys(wanted.begin(), wanted.end());
    // At most 500 keys go in each IN list: 1200 keys take three statements, of 500, 500 and 200.
    for (qsizetype at = 0; at < keys.size(); at += 500) {
        QString marks;
        QVariantList params;
        for (qsizetype i = at; i < keys.size() && i < at + 500; ++i) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            params << keys[i];
        }
        QSqlQuery m = m_db.exec(
            QStringLiteral("SELECT guid, matname, catguid FROM mat00 WHERE guid IN (%1)").arg(marks), params);
        while (m.next()) material.insert(guidOf(m.value(0)), {m.value(1).toString().trimmed(), guidOf(m.value(2))});
    }

    for (const Guid& g : wanted) {
        const auto found = material.constFind(g);
        // A material not found in mat00 gets an empty path.
        if (found == material.cend()) {
            out.insert(g, QString());
            continue;
        }
        QStringList names{found->first};
        QSet<Guid> seen;
        // The walk climbs parents until a none key, a category already seen (which stops a loop in
        // the tree) or a category without a tree row. Prepending puts the root first: a material X
        // in B under A gives "A-B-X". A category without a name adds nothing, but the walk goes
        // on.
        for (Guid c = found->second; !c.isNone() && !seen.contains(c);) {
            seen.insert(c);
            const auto name = categoryName.constFind(c);
            if (name != categoryName.cend()) names.prepend(*name);
            const auto parent = parentOf.constFind(c);
            if (parent == parentOf.cend()) break;  // no tree row: the walk ends here
            c = *parent;
        }
        out.insert(g, names.join(u'-'));
    }
    return out;
}

CustomerWorks WorkshopReports::customerWorks(const Guid& customer, const QDate& from, const QDate& to, int state) {
    if (customer.isNone()) throw UserError(workshop_texts::enterCustomer());
    checkState(state);
    checkPeriod(from, to);
    ReadSnapshot snapshot(m_db);
    CustomerWorks out;
    out.customer = customer;
    out.from = from;
    out.to = to;
    out.state = state;
    // A missing customer leaves the name empty; the report still runs.
    out.customerName =
        m_db.scalar(QStringLiteral("SELECT cname FROM Customer00 WHERE guid = ?"), {customer}).toString().trimmed();

    // One card condition serves the card statement and both halves of the lines statement, always
    // with the same four parameters.
    const QString cards = QStringLiteral("c.GuidCoustomer = ? AND %1 BETWEEN ? AND ? AND c.WorkStat = ?")
                              .arg(dateColumnOf(state));
    const QVariantList params{customer, from, to, state};
    QHash<Guid, qsizetype> index;
    QList<Guid> models;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT c.guid, c.Num, c.MatGuid, p.NotesL, c.wings, c.WorkStat, %1 "
                                               "FROM Conserving00 c LEFT JOIN Problem00 p ON p.guid = c.GuidProblem "
                                               "WHERE %2 ORDER BY c.Num")
                                    .arg(dateColumnOf(state), cards),
                                params);
        while (q.next()) {
            CustomerCard card;
            card.guid = guidOf(q.value(0));
            card.num = q.value(1).toInt();
            // models runs in step with out.cards, one model per card by position, for the device
            // paths at the end.
            models << guidOf(q.value(2));
            card.fault = q.value(3).toString().trimmed();
            card.wings = q.value(4).toDouble() + 0.0;
            card.state = q.value(5).toInt();
            card.date = dateOfColumn(q.value(6));
            // index maps a card's key to its position, so each line finds its card.
            index.insert(card.guid, out.cards.size());
            out.cards << card;
        }
    }
    // Without cards, the lines query and the path lookup are skipped.
    if (out.cards.isEmpty()) return out;

    // The parts and works of those cards in one statement, each list in its row order.
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT 0, x.pguid, x.num, x.matguid, m.matname, NULL, x.amount, x.price, NULL "
                       "FROM ConvPart00 x JOIN Conserving00 c ON c.guid = x.pguid "
                       "LEFT JOIN mat00 m ON m.guid = x.matguid WHERE %1 "
                       "UNION ALL "
                       "SELECT 1, x.pguid, x.num, NULL, f.fname, w.wname, x.amount, NULL, x.notes "
                       "FROM Charges00 x JOIN Conserving00 c ON c.guid = x.pguid "
                       "LEFT JOIN Fanie_Table00 f ON f.guid = x.GuidFane "
                       "LEFT JOIN Work_Table00 w ON w.guid = x.GuidWork WHERE %1 "
                       "ORDER BY 1, 2, 3")
            .arg(cards),
        params + params);
    // The first column tells parts (0) from works (1). The card condition appears in both halves,
    // hence the parameters passed twice. Ordering by kind, card and row number puts each card's
    // parts and works in their row order.
    while (q.next()) {
        const auto at = index.constFind(guidOf(q.value(1)));
        // A line whose card is not among those read is skipped.
        if (at == index.cend()) continue;
        CustomerCard& card = out.cards[*at];
        if (q.value(0).toInt() == 0)
            card.parts << CustomerPart{q.value(2).toInt(), guidOf(q.value(3)), q.value(4).toString().trimmed(),
                                       q.value(6).toDouble() + 0.0, q.value(7).toDouble() + 0.0};
        else
            card.works << CustomerWork{q.value(2).toInt(), q.value(4).toString().trimmed(),
                                       q.value(5).toString().trimmed(), q.value(6).toDouble() + 0.0,
                                       q.value(8).toString().trimmed()};
    }
    // The lines cursor is released before materialPaths runs its own statements.
    q.finish();
    const QHash<Guid, QString> paths = materialPaths(models);
    // A card whose model has no path gets empty text, as value() returns for a missing key.
    for (qsizetype i = 0; i < out.cards.size(); ++i) out.cards[i].device = paths.value(models[i]);
    return out;
}

// Sums part amounts per material over the cards received in the period, the same cards
// technicianDues counts.
PartExpenses WorkshopReports::partExpenses(const QDate& from, const QDate& to, const std::optional<Guid>& material) {
    checkPeriod(from, to);
    ReadSnapshot snapshot(m_db);
    PartExpenses out;
    out.from = from;
    out.to = to;
    out.material = material;
    // Parts fitted on the cards received in the period, as the dues count them.
    if (material) {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT (SELECT matname FROM mat00 WHERE guid = ?), "
                                               "(SELECT SUM(x.amount) FROM ConvPart00 x WHERE x.matguid = ? AND "
                                               "x.pguid IN (SELECT c.guid FROM Conserving00 c "
                                               "WHERE c.FromDate BETWEEN ? AND ?))"),
                                {*material, *material, from, to});
        // The two scalar subqueries always give one row: an unknown material gives an empty name,
        // and a material with no lines gives a null sum.
        q.next();
        out.materialName = q.value(0).toString().trimmed();
        // money reads a null sum as 0 and rounds to six, then three places, so a sum read as
        // 0.30000000000000004 shows 0.3.
        out.rows << PartExpense{*material, out.materialName, money(q.value(1))};
        return out;
    }
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT d.matguid, m.matname, d.amount FROM "
                                           "(SELECT x.matguid, SUM(x.amount) AS amount FROM ConvPart00 x "
                                           "WHERE x.pguid IN (SELECT c.guid FROM Conserving00 c "
                                           "WHERE c.FromDate BETWEEN ? AND ?) GROUP BY x.matguid) d "
                                           "LEFT JOIN mat00 m ON m.guid = d.matguid "
                                           "ORDER BY COALESCE(m.mn, 0), m.matnum, d.matguid"),
                            {from, to});
    while (q.next()) out.rows << PartExpense{guidOf(q.value(0)), q.value(1).toString().trimmed(), money(q.value(2))};
    return out;
}

WorkshopProfit WorkshopReports::profit(const QDate& from, const QDate& to) {
    checkPeriod(from, to);
    ReadSnapshot snapshot(m_db);
    // Sales, cost and expenses come from the shared profit computation for the same period.
    const reports::ProfitFigures f = reports::ProfitReport(m_db).compute(from, to);
    WorkshopProfit out;
    out.from = from;
    out.to = to;
    // Sales and cost are rounded to six places here; expenses are taken as computed.
    out.sales = roundHalfEven(f.netSales(), 6) + 0.0;
    out.cost = roundHalfEven(f.netCost(), 6) + 0.0;
    out.expenses = f.expenses;
    // The wages of the cards billed (closed) with their delivery date, the invoice's
    // date, in the period: the wages their invoices counted in the sales.
    out.wages = money(m_db.scalar(QStringLiteral("SELECT SUM(x.amount) FROM Charges00 x WHERE x.pguid IN "
                                                 "(SELECT c.guid FROM Conserving00 c "
                                                 "WHERE c.CHClose = 1 AND c.fdate BETWEEN ? AND ?)"),
                                  {from, to}));
    // Profit is taken from the unrounded figures and rounded once to three places. For example,
    // sales 1000, cost 600, expenses 50 and wages 120 give 230.
    out.profit = roundHalfEven(f.netSales() - f.netCost() - f.expenses - out.wages, 3) + 0.0;
    return out;
}

// --- Tables -------------------------------------------------------------------------

namespace {
// Rounds to three places, turns -0 into 0, then formats.
QString number(double v) { return formatNumber(roundHalfEven(v, 3) + 0.0); }
// An invalid date prints as empty text.
QString date(const QDate& d) { return d.isValid() ? formatDate(d) : QString(); }
}  // namespace

// The third list marks column 0, the card number, as holding numbers.
WorkshopReportTable cardsByStateTable(const CardsByState& data) {
    WorkshopReportTable t{{QStringLiteral("num"), QStringLiteral("customer"), QStringLiteral("mdate")}, {}, {0}};
    for (const CardByState& c : data.cards) t.rows << QStringList{QString::number(c.num), c.customerName, date(c.date)};
    return t;
}

WorkshopReportTable technicianDuesTable(const TechnicianDues& data) {
    WorkshopReportTable t{{QStringLiteral("guidfane"), QStringLiteral("fname"), QStringLiteral("amount")}, {}, {2}};
    for (const TechnicianDue& d : data.rows) t.rows << QStringList{d.technician.text(), d.name, number(d.amount)};
    return t;
}

WorkshopReportTable customerWorksTable(const CustomerWorks& data) {
    // Thirteen columns: seven describe the card and six the line, which parts and works fill
    // differently.
    WorkshopReportTable t{{QStringLiteral("page"), QStringLiteral("num"), QStringLiteral("mdate"), QStringLiteral("state"),
                     QStringLiteral("device"), QStringLiteral("fault"), QStringLiteral("wings"), QStringLiteral("row"),
                     QStringLiteral("name"), QStringLiteral("work"), QStringLiteral("amount"), QStringLiteral("price"),
                     QStringLiteral("notes")},
                    {},
                    {1, 3, 6, 7, 10, 11}};
    auto block = [](const QString& page, const CustomerCard& c) {
        return QStringList{page, QString::number(c.num), date(c.date), QString::number(c.state), c.device, c.fault,
                           number(c.wings)};
    };
    // Both pages list every card; a card without lines on a page has one row without them.
    for (const CustomerCard& c : data.cards) {
        // Six empty strings stand for the line columns, so every row keeps thirteen cells.
        if (c.parts.isEmpty()) t.rows << block(QStringLiteral("parts"), c) + QStringList(6);
        // A part fills row, name, amount and price, leaving work and notes empty.
        for (const CustomerPart& p : c.parts)
            t.rows << block(QStringLiteral("parts"), c) +
                          QStringList{QString::number(p.row), p.name, QString(), number(p.amount), number(p.price),
                                      QString()};
    }
    for (const CustomerCard& c : data.cards) {
        if (c.works.isEmpty()) t.rows << block(QStringLiteral("works"), c) + QStringList(6);
        // A work puts its technician in the name column and its wage in the amount column, with
        // price left empty.
        for (const CustomerWork& w : c.works)
            t.rows << block(QStringLiteral("works"), c) +
                          QStringList{QString::number(w.row), w.technician, w.work, number(w.wage), QString(), w.notes};
    }
    return t;
}

WorkshopReportTable partExpensesTable(const PartExpenses& data) {
    WorkshopReportTable t{{QStringLiteral("matguid"), QStringLiteral("matname"), QStringLiteral("amount")}, {}, {2}};
    for (const PartExpense& p : data.rows) t.rows << QStringList{p.material.text(), p.name, number(p.amount)};
    return t;
}

// The profit table has one row with the five figures, each formatted to three places.
WorkshopReportTable workshopProfitTable(const WorkshopProfit& data) {
    WorkshopReportTable t{{QStringLiteral("sales"), QStringLiteral("cost"), QStringLiteral("expenses"),
                     QStringLiteral("wages"), QStringLiteral("profit")},
                    {},
                    {0, 1, 2, 3, 4}};
    t.rows << QStringList{number(data.sales), number(data.cost), number(data.expenses), number(data.wages),
                          number(data.profit)};
    return t;
}

}  // namespace tavrix

#include "restaurant/FoodReports.h"

#include "core/Database.h"
#include "core/EngineRows.h"
#include "core/Numbers.h"
#include "core/TextTable.h"
#include "core/Transaction.h"
#include "restaurant/FoodBills.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace tavrix::restaurant {

namespace food_report_text {
namespace {
QString tr(const char* text) { return QCoreApplication::translate("FoodReports", text); }
}  // namespace
QString noResults() { return tr("لا يوجد نتائج للعرض"); }
QString noBills() { return tr("لا يوجد فواتير للعرض"); }
}  // namespace food_report_text

namespace {

QString tr(const char* text) { return QCoreApplication::translate("FoodReports", text); }

QString marks(qsizetype n) {
    QStringList m(n, QStringLiteral("?"));
    return m.join(QStringLiteral(", "));
}

// One line of a bill as the reports read it; the keys are the text the columns hold,
// valid only during the call that hands the line over.
struct RawLine {
    QByteArray bill;
    int num = 0;
    QByteArray material;
    double amount = 0;
    double price = 0;
};

// Runs a statement through the engine's own interface (eachEngineRow), a bill line
// (bill, num, dish, amount, price) per row.
void billLines(Database& db, const QString& sql, const QVariantList& params,
               const std::function<void(const RawLine&)>& each) {
    RawLine line;
    eachEngineRow(db, sql, params, [&](const auto& row) {
        const QByteArrayView bill = row.text(0), material = row.text(2);
        line.bill = QByteArray::fromRawData(bill.data(), bill.size());
        line.num = row.toInt(1);
        line.material = QByteArray::fromRawData(material.data(), material.size());
        line.amount = row.toDouble(3);
        line.price = row.toDouble(4);
        each(line);
    });
}

// The period's bills by their key's text, as the lines' ParentGuid holds it.
TextTable periodBills(Database& db, const QDate& from, const QDate& to) {
    TextTable bills;
    QSqlQuery q = db.stream(QStringLiteral("SELECT guid FROM FoodAu00 WHERE BDate BETWEEN ? AND ?"), {from, to});
    bool added = false;
    while (q.next()) {
        const QByteArray key = q.value(0).toString().toUtf8();
        bills.insert(key.constData(), key.size(), added);
    }
    return bills;
}

// The lines of the bills dated from-to (with a dish, only its lines), each with its
// bill's number in `bills` (the period's bills by key text, from periodBills or the
// caller's own list), read through each engine's own interface. When the period holds
// most of the bills, every line is read in one plain pass on both engines. Otherwise
// PostgreSQL joins them in SQL; on SQLite a join of a million lines on the text keys
// costs seconds, so the lines are read by the dish's index or by bill keys, and
// matched in memory.
void readBillLines(Database& db, const QDate& from, const QDate& to, const Guid& material, const TextTable& bills,
                   const std::function<void(const RawLine&, int bill)>& each) {
    if (bills.count() == 0) return;
    // A bill's lines mostly come one after another: a repeat of the previous line's bill
    // costs a comparison of its key instead of a lookup.
    char last[64];
    qsizetype lastSize = -1;
    int lastBill = TextTable::kAbsent;
    auto mine = [&](const RawLine& l) {
        const qsizetype size = l.bill.size();
        if (size != lastSize || (size > 0 && std::memcmp(last, l.bill.constData(), std::size_t(size)) != 0)) {
            lastBill = bills.find(l.bill.constData(), size);
            lastSize = size <= qsizetype(sizeof last) ? size : -1;
            if (lastSize > 0) std::memcpy(last, l.bill.constData(), std::size_t(size));
        }
        if (lastBill != TextTable::kAbsent) each(l, lastBill);
    };
    // When the period holds most of the bills, every line is read without a join and
    // the period's are kept by their bill's key: the join costs more than the lines
    // read for nothing.
    const bool mostBills =
        material.isNull() &&
        bills.count() * 4 >= db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00")).toLongLong();
    if (db.engine() != Engine::Sqlite) {
        QString sql = mostBills ? QStringLiteral("SELECT ParentGuid, num, matguid, amount, price FROM FoodBu00")
                                : QStringLiteral("SELECT l.ParentGuid, l.num, l.matguid, l.amount, l.price FROM FoodAu00 b "
                                                 "JOIN FoodBu00 l ON l.ParentGuid = b.guid WHERE b.BDate BETWEEN ? AND ?");
        QVariantList params;
        if (!mostBills) params << from << to;
        if (!material.isNull()) {
            sql += QStringLiteral(" AND l.matguid = ?");
            params << material;
        }
        billLines(db, sql, params, mine);
        return;
    }
    const QString columns = QStringLiteral("SELECT ParentGuid, num, matguid, amount, price FROM FoodBu00");
    if (!material.isNull()) {
        billLines(db, columns + QStringLiteral(" WHERE matguid = ?"), {material.text()}, mine);
        return;
    }
    if (mostBills) {
        billLines(db, columns, {}, mine);
        return;
    }
    constexpr qsizetype kChunk = 400;
    for (qsizetype i = 0; i < bills.count(); i += kChunk) {
        QVariantList chunk;
        for (qsizetype k = i; k < std::min(bills.count(), i + kChunk); ++k)
            chunk << QString::fromUtf8(bills.text(int(k)));
        billLines(db, columns + QStringLiteral(" WHERE ParentGuid IN (%1)").arg(marks(chunk.size())), chunk, mine);
    }
}

// The names of the given materials (keys as the lines hold them); a gone one is absent.
QHash<QByteArray, QString> materialNames(Database& db, const QSet<QByteArray>& materials) {
    QHash<QByteArray, QString> names;
    if (materials.isEmpty()) return names;
    if (materials.size() > 500) {
        QSqlQuery q = db.stream(QStringLiteral("SELECT guid, matname FROM mat00"));
        while (q.next()) {
            const QByteArray key = q.value(0).toString().toUtf8();
            if (materials.contains(key)) names.insert(key, q.value(1).toString().trimmed());
        }
        return names;
    }
    QSqlQuery q = db.prepare(QStringLiteral("SELECT matname FROM mat00 WHERE guid = ?"));
    for (const QByteArray& key : materials) {
        db.run(q, {QString::fromUtf8(key)});
        if (q.next()) names.insert(key, q.value(0).toString().trimmed());
        q.finish();
    }
    return names;
}

}  // namespace

FoodAmountsData foodAmounts(Database& db, const QDate& from, const QDate& to, const Guid& material) {
    FoodAmountsData data;
    data.from = from;
    data.to = to;
    data.material = material.isNone() ? Guid() : material;
    ReadSnapshot snapshot(db);
    if (db.engine() != Engine::Sqlite) {
        // The server sums per dish: only the dishes travel, not the period's lines.
        QString sql = QStringLiteral("SELECT s.matguid, m.matname, s.amount FROM (SELECT l.matguid, SUM(l.amount) "
                                     "AS amount FROM FoodAu00 b JOIN FoodBu00 l ON l.ParentGuid = b.guid "
                                     "WHERE b.BDate BETWEEN ? AND ?");
        QVariantList params{from, to};
        if (!data.material.isNull()) {
            sql += QStringLiteral(" AND l.matguid = ?");
            params << data.material;
        }
        sql += QStringLiteral(" GROUP BY l.matguid) s LEFT JOIN mat00 m ON m.guid = s.matguid");
        QSqlQuery q = db.exec(sql, params);
        while (q.next())
            data.rows << FoodAmountRow{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed(),
                                       q.value(2).toDouble()};
    } else {
        // Each dish by its number among the texts met; summed in the order of the lines.
        TextTable dishes;
        std::vector<double> amounts;
        readBillLines(db, from, to, data.material, periodBills(db, from, to), [&](const RawLine& l, int) {
            bool added = false;
            const int dish = dishes.insert(l.material.constData(), l.material.size(), added);
            if (added) amounts.push_back(0);
            amounts[std::size_t(dish)] += l.amount;
        });
        QSet<QByteArray> keys;
        for (int i = 0; i < dishes.count(); ++i) keys.insert(dishes.text(i).toByteArray());
        const QHash<QByteArray, QString> names = materialNames(db, keys);
        for (int i = 0; i < dishes.count(); ++i) {
            const QByteArray key = dishes.text(i).toByteArray();
            data.rows << FoodAmountRow{Guid::fromLatin1(key), names.value(key), amounts[std::size_t(i)]};
        }
    }
    std::sort(data.rows.begin(), data.rows.end(), [](const FoodAmountRow& a, const FoodAmountRow& b) {
        if (const int c = a.name.compare(b.name); c != 0) return c < 0;
        return a.material.text() < b.material.text();
    });
    return data;
}

FoodBillsData foodBillsReport(Database& db, const QDate& from, const QDate& to) {
    FoodBillsData data;
    data.from = from;
    data.to = to;
    ReadSnapshot snapshot(db);
    std::vector<qsizetype> billPlaces;
    TextTable index;  // bill key -> its place in data.bills
    {
        // A bill whose customer is gone is listed too, with an empty name.
        const QString sql = QStringLiteral("SELECT b.guid, b.Num, b.BDate, c.Cname, b.NumTable, b.DisAmount "
                                           "FROM FoodAu00 b LEFT JOIN Customer00 c ON c.guid = b.CGuid "
                                           "WHERE b.BDate BETWEEN ? AND ? ORDER BY b.BDate, b.Num");
        std::vector<qsizetype> places;  // by the key's number: the bill's place (the last of a repeated key)
        eachEngineRow(db, sql, {from, to}, [&](const auto& row) {
            FoodReportBill b;
            const QByteArrayView key = row.text(0);
            b.guid = Guid::fromLatin1(key);
            b.num = row.toInt(1);
            b.date = row.toDate(2);
            b.customerName = QString::fromUtf8(row.text(3)).trimmed();
            b.table = row.toInt(4);
            b.discount = row.toDouble(5);
            bool added = false;
            const int number = index.insert(key.data(), key.size(), added);
            if (added)
                places.push_back(data.bills.size());
            else
                places[std::size_t(number)] = data.bills.size();
            data.bills << std::move(b);
        });
        billPlaces = std::move(places);
    }
    if (data.bills.isEmpty()) return data;

    // The lines in the order read, each with its bill's place and its dish's number;
    // then given out to the bills, each list made once at its size.
    struct Flat {
        qsizetype bill;
        int num, dish;
        double amount, price;
    };
    std::vector<Flat> flat;
    TextCache<Guid> dishes;  // each dish's key read once
    std::vector<qsizetype> perBill(std::size_t(data.bills.size()), 0);
    readBillLines(db, from, to, {}, index, [&](const RawLine& l, int bill) {
        const qsizetype at = billPlaces[std::size_t(bill)];
        const int dish = dishes.idOf(l.material.constData(), l.material.size(), Guid::fromLatin1);
        flat.push_back(Flat{at, l.num, dish, l.amount, l.price});
        ++perBill[std::size_t(at)];
    });
    // The names: a dish's name by its key (the name of the last text of an equal key).
    QSet<QByteArray> keys;
    for (int i = 0; i < dishes.count(); ++i) keys.insert(dishes.text(i).toByteArray());
    const QHash<QByteArray, QString> names = materialNames(db, keys);
    QHash<Guid, QString> nameOf;
    for (int i = 0; i < dishes.count(); ++i) nameOf.insert(dishes[i], names.value(dishes.text(i).toByteArray()));
    std::vector<QString> dishNames(std::size_t(dishes.count()));
    for (int i = 0; i < dishes.count(); ++i) dishNames[std::size_t(i)] = nameOf.value(dishes[i]);

    for (qsizetype i = 0; i < data.bills.size(); ++i) data.bills[i].lines.reserve(perBill[std::size_t(i)]);
    for (const Flat& f : flat) {
        FoodReportLine line;
        line.num = f.num;
        line.material = dishes[f.dish];
        line.name = dishNames[std::size_t(f.dish)];
        line.amount = f.amount;
        line.price = f.price;
        data.bills[f.bill].lines << line;
    }
    for (FoodReportBill& b : data.bills) {
        std::stable_sort(b.lines.begin(), b.lines.end(),
                         [](const FoodReportLine& x, const FoodReportLine& y) { return x.num < y.num; });
        double sum = 0;
        int serial = 0;
        for (FoodReportLine& l : b.lines) {
            l.serial = ++serial;
            sum += l.amount * l.price;
        }
        b.net = sum - b.discount;
        data.totalSales += b.net;
    }
    return data;
}

print::Report foodAmountsPrint(const FoodAmountsData& data) {
    using namespace print;
    Report r;
    r.title = tr("الكميات المباعة من المواد ");
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    r.header.append(textLine(tr("الكميات المباعة من المواد "), Style::title()));
    r.header.append(fieldLine({field(tr("من تاريخ "), data.from), field(tr("حتى تاريخ"), data.to)}));
    r.columns = {{tr("اسم المادة"), 3}, {tr("الكمية"), 1, Align::Center}};
    for (const FoodAmountRow& row : data.rows) r.rows().append(Row{{row.name, row.amount}});
    return r;
}

print::Report foodBillsPrint(const FoodBillsData& data) {
    using namespace print;
    Report r;
    r.title = tr("الفواتير ");
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    r.header.append(textLine(tr("الفواتير "), Style::title()));
    r.header.append(fieldLine({field(tr("من تاريخ "), data.from), field(tr("حتى تاريخ"), data.to)}));
    r.header.append(fieldLine({field(tr("اجمالي المبيعات"), data.totalSales)}));
    r.columns = {{tr("مسلسل"), 0.6, Align::Center},
                 {tr("اسم المادة"), 3},
                 {tr("الكمية"), 1, Align::Center},
                 {tr("السعر"), 1, Align::Center},
                 {tr("الاجمالي"), 1.2, Align::Center}};
    r.columns[0].counter = Column::Counter::Group;
    r.headingsInGroups = true;
    for (const FoodReportBill& b : data.bills) {
        Group g;
        Line first = fieldLine({field(tr("اسم الزبون"), b.customerName), field(tr("تاريخ الفاتورة"), b.date),
                                field(tr("رقم الفاتورة"), b.num)});
        first.gapBeforeMm = 3;
        g.heading << first;
        g.heading << fieldLine({field(tr("الحسميات"), b.discount), field(tr("صافي الفاتورة"), b.net, 1.4, 1.2),
                                {Cell(b.table > 0 ? food_text::tableCaption(b.table) : food_text::takeAway(), 2.6,
                                      Style::label())}});
        for (const FoodReportLine& l : b.lines) g.rows << Row{{QVariant(), l.name, l.amount, l.price, l.total()}};
        r.groups << g;
    }
    return r;
}

}  // namespace tavrix::restaurant

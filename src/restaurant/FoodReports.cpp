#include "restaurant/FoodReports.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "restaurant/FoodBills.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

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

QDate readDate(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return parseDate(v.toString().left(10));
}

QString marks(qsizetype n) {
    QStringList m(n, QStringLiteral("?"));
    return m.join(QStringLiteral(", "));
}

// One line of a bill as the reports read it.
struct RawLine {
    QString bill;      // the bill's key, as FoodBu00.ParentGuid holds it
    int num = 0;
    QString material;  // as FoodBu00.matguid holds it
    double amount = 0;
    double price = 0;
};

// The lines of the bills dated from-to (with a dish, only its lines). PostgreSQL joins
// them in SQL. On SQLite a join of a million lines on the text keys costs seconds, so
// the period's bills are read first and their lines then by the dish's index, by bill
// keys (a few bills) or in one plain pass (many), and matched in memory.
void readBillLines(Database& db, const QDate& from, const QDate& to, const Guid& material,
                   const std::function<void(const RawLine&)>& each) {
    RawLine line;
    auto fill = [&](QSqlQuery& q) {
        line.bill = q.value(0).toString();
        line.num = q.value(1).toInt();
        line.material = q.value(2).toString();
        line.amount = q.value(3).toDouble();
        line.price = q.value(4).toDouble();
    };
    if (db.engine() != Engine::Sqlite) {
        QString sql = QStringLiteral("SELECT l.ParentGuid, l.num, l.matguid, l.amount, l.price FROM FoodAu00 b "
                                     "JOIN FoodBu00 l ON l.ParentGuid = b.guid WHERE b.BDate BETWEEN ? AND ?");
        QVariantList params{from, to};
        if (!material.isNull()) {
            sql += QStringLiteral(" AND l.matguid = ?");
            params << material;
        }
        QSqlQuery q = db.stream(sql, params);
        while (q.next()) {
            fill(q);
            each(line);
        }
        return;
    }
    QSet<QString> bills;
    {
        QSqlQuery q = db.stream(QStringLiteral("SELECT guid FROM FoodAu00 WHERE BDate BETWEEN ? AND ?"), {from, to});
        while (q.next()) bills.insert(q.value(0).toString());
    }
    if (bills.isEmpty()) return;
    auto run = [&](const QString& sql, const QVariantList& params) {
        QSqlQuery q = db.stream(sql, params);
        while (q.next()) {
            fill(q);
            if (bills.contains(line.bill)) each(line);
        }
    };
    const QString columns = QStringLiteral("SELECT ParentGuid, num, matguid, amount, price FROM FoodBu00");
    if (!material.isNull()) {
        run(columns + QStringLiteral(" WHERE matguid = ?"), {material});
        return;
    }
    const qint64 all = db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00")).toLongLong();
    if (bills.size() * 4 >= all) {
        run(columns, {});
        return;
    }
    constexpr qsizetype kChunk = 400;
    const QList<QString> keys = bills.values();
    for (qsizetype i = 0; i < keys.size(); i += kChunk) {
        const QList<QString> chunk = keys.mid(i, kChunk);
        run(columns + QStringLiteral(" WHERE ParentGuid IN (%1)").arg(marks(chunk.size())),
            QVariantList(chunk.begin(), chunk.end()));
    }
}

// The names of the given materials (keys as the lines hold them); a gone one is absent.
QHash<QString, QString> materialNames(Database& db, const QSet<QString>& materials) {
    QHash<QString, QString> names;
    if (materials.isEmpty()) return names;
    if (materials.size() > 500) {
        QSqlQuery q = db.stream(QStringLiteral("SELECT guid, matname FROM mat00"));
        while (q.next()) {
            const QString key = q.value(0).toString();
            if (materials.contains(key)) names.insert(key, q.value(1).toString().trimmed());
        }
        return names;
    }
    QSqlQuery q = db.prepare(QStringLiteral("SELECT matname FROM mat00 WHERE guid = ?"));
    for (const QString& key : materials) {
        db.run(q, {key});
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
    QHash<QString, double> amounts;
    readBillLines(db, from, to, data.material, [&](const RawLine& l) { amounts[l.material] += l.amount; });
    const QSet<QString> keys(amounts.keyBegin(), amounts.keyEnd());
    const QHash<QString, QString> names = materialNames(db, keys);
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        data.rows << FoodAmountRow{Guid::fromText(it.key()), names.value(it.key()), it.value()};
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
    QHash<QString, qsizetype> index;  // bill key -> its place in data.bills
    {
        // A bill whose customer is gone is listed too, with an empty name.
        QSqlQuery q = db.stream(QStringLiteral("SELECT b.guid, b.Num, b.BDate, c.Cname, b.NumTable, b.DisAmount "
                                               "FROM FoodAu00 b LEFT JOIN Customer00 c ON c.guid = b.CGuid "
                                               "WHERE b.BDate BETWEEN ? AND ? ORDER BY b.BDate, b.Num"),
                                {from, to});
        while (q.next()) {
            FoodReportBill b;
            const QString key = q.value(0).toString();
            b.guid = Guid::fromText(key);
            b.num = q.value(1).toInt();
            b.date = readDate(q.value(2));
            b.customerName = q.value(3).toString().trimmed();
            b.table = q.value(4).toInt();
            b.discount = q.value(5).toDouble();
            index.insert(key, data.bills.size());
            data.bills << b;
        }
    }
    if (data.bills.isEmpty()) return data;
    QSet<QString> materials;
    readBillLines(db, from, to, {}, [&](const RawLine& l) {
        const auto at = index.constFind(l.bill);
        if (at == index.constEnd()) return;
        FoodReportLine line;
        line.num = l.num;
        line.material = Guid::fromText(l.material);
        line.amount = l.amount;
        line.price = l.price;
        data.bills[*at].lines << line;
        materials.insert(l.material);
    });
    const QHash<QString, QString> names = materialNames(db, materials);
    for (FoodReportBill& b : data.bills) {
        std::stable_sort(b.lines.begin(), b.lines.end(),
                         [](const FoodReportLine& x, const FoodReportLine& y) { return x.num < y.num; });
        double sum = 0;
        int serial = 0;
        for (FoodReportLine& l : b.lines) {
            l.serial = ++serial;
            l.name = names.value(l.material.text());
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

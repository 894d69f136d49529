/*
 * Builds the manufactured-materials report in two steps. conversionReport reads one period of
 * Convert_Table, optionally limited to one produced material, into ConversionReportData with the
 * material names joined from mat00. conversionPrint then turns that data into a print::Report
 * without touching the database again. The data's rows keep query order, so the serial numbers and
 * the printed order agree.
 */
#include "manufacturing/ConversionReport.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix::manufacturing {

namespace {

// Looks texts up under the "ConversionReport" translation context.
QString tr(const char* text) { return QCoreApplication::translate("ConversionReport", text); }

}  // namespace

QString noConversionsMessage() { return tr("لا يوجدبيانات لعرضها"); }

// The material's name is looked up before the rows are read, and both queries run while the
// snapshot below is alive.
ConversionReportData conversionReport(Database& db, const QDate& from, const QDate& to, const Guid& material) {
    ConversionReportData data;
    data.from = from;
    data.to = to;
    // A material that isNone is stored as a default Guid, so every later isNull check treats it as
    // "no filter".
    data.material = material.isNone() ? Guid() : material;
    ReadSnapshot snapshot(db);
    // The title suffix is the material's trimmed name, or a single dot when the report covers
    // every material.
    if (!data.material.isNull())
        data.materialName =
            db.scalar(QStringLiteral("SELECT matname FROM mat00 WHERE guid = ?"), {data.material}).toString().trimmed();
    else
        data.materialName = QStringLiteral(".");
    QString sql = QStringLiteral(
        "SELECT c.num, c.condate, c.matguid1, m1.matname, c.amount1, c.matguid2, m2.matname, c.amount2 "
        "FROM Convert_Table c LEFT JOIN mat00 m1 ON m1.guid = c.matguid1 "
        "LEFT JOIN mat00 m2 ON m2.guid = c.matguid2 WHERE c.condate BETWEEN ? AND ?");
    // The period bounds bind first; the optional material binds after them, in the order its
    // placeholder is appended.
    QVariantList params{from, to};
    if (!data.material.isNull()) {
        // Filters on matguid2, the produced side, so a material shows only the conversions that
        // made it, never those that consumed it.
        sql += QStringLiteral(" AND c.matguid2 = ?");
        params << data.material;
    }
    // The order of the index on (condate, num): rows come sorted without a sort step.
    sql += QStringLiteral(" ORDER BY c.condate, c.num");
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        ConversionReportRow r;
        // The serial is taken from the count already read: the first row gets 1, the fourth gets
        // 4.
        r.serial = int(data.rows.size()) + 1;
        r.num = q.value(0).toInt();
        // The LEFT JOINs keep a conversion whose material row is gone; its name then comes back
        // null and reads as an empty string.
        r.date = dateOfColumn(q.value(1));
        r.raw = Guid::fromText(q.value(2).toString());
        r.rawName = q.value(3).toString().trimmed();
        r.rawAmount = q.value(4).toDouble();
        r.product = Guid::fromText(q.value(5).toString());
        r.productName = q.value(6).toString().trimmed();
        r.productAmount = q.value(7).toDouble();
        data.rows << r;
    }
    return data;
}

print::Report conversionPrint(const ConversionReportData& data) {
    using namespace print;
    Report r;
    r.title = tr("تقرير بالمواد المصنعة");
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    r.header.append(textLine(QString(tr("تقرير بالمواد المصنعة") + u' ' + data.materialName), Style::title()));
    r.header.append(fieldLine({field(tr("من تاريخ"), data.from), field(tr("حتى تاريخ"), data.to)}));
    r.columns = {{tr("مسلسل"), 0.6, Align::Center},   {tr("المادة الاولية"), 2.2},
                 {tr("الكمية"), 0.9, Align::Center},   {tr("المادة المصنعة"), 2.2},
                 {tr("الكمية"), 0.9, Align::Center},   {tr("التاريخ"), 1.1, Align::Center}};
    // The first cell of each row is left empty; this counter fills the serial when the report is
    // printed.
    r.columns[0].counter = Column::Counter::Report;
    for (const ConversionReportRow& row : data.rows)
        r.rows().append(Row{{QVariant(), row.rawName, row.rawAmount, row.productName, row.productAmount, row.date}});
    return r;
}

}  // namespace tavrix::manufacturing

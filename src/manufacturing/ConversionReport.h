#pragma once

#include "core/Guid.h"
#include "print/Report.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

class Database;

namespace manufacturing {

// One conversion of the report, with the names of its two materials.
struct ConversionReportRow {
    int serial = 0;  // 1, 2, 3 ... in print order
    int num = 0;
    QDate date;
    Guid raw;
    QString rawName;
    double rawAmount = 0;
    Guid product;
    QString productName;
    double productAmount = 0;
};

// The conversions of a period (condate from-to, both included), by date then number;
// with a material, only those that produced it.
struct ConversionReportData {
    QDate from, to;
    Guid material;         // null: every conversion
    QString materialName;  // shown in the title; "." without a material
    QList<ConversionReportRow> rows;
};

ConversionReportData conversionReport(Database& db, const QDate& from, const QDate& to,
                                      const Guid& material = {});
// The printed form: A4 portrait, "تقرير بالمواد المصنعة" with the material's name.
print::Report conversionPrint(const ConversionReportData& data);
// "لا يوجدبيانات لعرضها": a period without conversions.
QString noConversionsMessage();

}  // namespace manufacturing
}  // namespace tavrix

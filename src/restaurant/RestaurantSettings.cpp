/*
 * Reads and saves the restaurant settings. The table count and the profit material come from the
 * first Option_Table row, joined to mat00 for the material's name, and the three printer numbers
 * come from the workstation's printers file. Saving checks the typed table count and the profit
 * material before anything is written. It then updates the row and rewrites printers.txt; if the
 * file cannot be written, the row update still stands, which is what the message of
 * printersNotWritten reports.
 */
#include "restaurant/RestaurantSettings.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "core/UserError.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix::restaurant {

namespace settings_text {
namespace {
QString tr(const char* text) { return QCoreApplication::translate("RestaurantSettings", text); }
}  // namespace
QString badTables() { return tr("ادخل عدد الطاولات"); }
QString unknownMaterial() { return tr("مادة حساب ارباح التصنيع غير موجودة"); }
QString printersNotWritten() { return tr("حفظت الاعدادات ولكن تعذرت كتابة ملف الطابعات"); }
}  // namespace settings_text

namespace {
constexpr int kMaxTables = 999;
}

RestaurantSettings readRestaurantSettings(Database& db, const ProgramHome& home) {
    RestaurantSettings s;
    {
        // The LEFT JOIN keeps the row when the material is unset or no longer in mat00; matname is
        // then null and profitName stays empty.
        QSqlQuery q = db.exec(QStringLiteral("SELECT o.NumTables, o.winingsAcountGuid, m.matname FROM Option_Table o "
                                             "LEFT JOIN mat00 m ON m.guid = o.winingsAcountGuid LIMIT 1"));
        if (q.next()) {
            // A negative stored count is read as 0.
            s.tables = std::max(0, q.value(0).toInt());
            s.profitMaterial = Guid::fromText(q.value(1).toString());
            s.profitName = q.value(2).toString().trimmed();
        }
    }
    // When there is no Option_Table row, or a null guid is read, the material is reported as zero,
    // the struct's mark for unset.
    if (s.profitMaterial.isNull()) s.profitMaterial = Guid::zero();
    s.printers = readRestaurantPrinters(home);
    return s;
}

void saveRestaurantSettings(Database& db, const ProgramHome& home, const QString& tablesText,
                            const Guid& profitMaterial, const RestaurantPrinters& printers) {
    const QString typed = tablesText.trimmed();
    // Blank input is refused like text that is not a number. " 12 " is trimmed and gives 12, while
    // "1000" fails the range check below.
    const std::optional<int> tables = typed.isEmpty() ? std::nullopt : parseWholeNumber(typed);
    if (!tables || *tables < 0 || *tables > kMaxTables) throw UserError(settings_text::badTables());
    const Guid profit = profitMaterial.isNone() ? Guid::zero() : profitMaterial;
    // Zero skips the lookup, so clearing the material is always accepted.
    if (!profit.isZero() && !db.exec(QStringLiteral("SELECT 1 FROM mat00 WHERE guid = ?"), {profit}).next())
        throw UserError(settings_text::unknownMaterial());
    // There is no WHERE clause, so every row of Option_Table takes these values.
    db.exec(QStringLiteral("UPDATE Option_Table SET NumTables = ?, winingsAcountGuid = ?"), {*tables, profit});
    const QString path = homeFileNoCase(home, QStringLiteral("printers.txt"));
    // The database row is already updated when this write runs. A failure here does not undo it.
    if (!writeTextLines(path, {QStringLiteral("p1"), QString::number(printers.first), QStringLiteral("p2"),
                               QString::number(printers.second), QStringLiteral("p3"),
                               QString::number(printers.third)}))
        throw UserError(settings_text::printersNotWritten());
}

}  // namespace tavrix::restaurant

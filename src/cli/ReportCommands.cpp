// report stock-quantities, depot-movement, stock-card, materials-movement, most-sold,
// expiring, trade-cross, supplier-stock, reorder, profit, yearly-sales: the rows of the
// report classes as tables, their printed forms and workbooks.
#include "cli/CliContext.h"
#include "cli/Reports.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "reports/ReportForms.h"
#include "reports/ReportTables.h"

#include <QCoreApplication>

namespace tavrix::cli {

using namespace tavrix::reports;

namespace {

// All messages in this file are translated under the "Reports" context.
QString tr(const char* text) { return QCoreApplication::translate("Reports", text); }

// A key option that must name a row of `table` (with `condition` on it); nothing and
// the message when it is given but names none.
bool takeKey(CliContext& ctx, Database& db, const QString& name, const QString& table, const QString& condition,
             const QString& unknownMessage, std::optional<Guid>& key) {
    // When the option is absent, it returns true and leaves `key` untouched. The table and the
    // condition are pasted into the SQL text, so they must come from code, while the key itself is
    // bound as a parameter. A condition such as " AND Customer = 0" narrows which rows count.
    const std::optional<QString> text = ctx.takeOption(name);
    if (!text) return true;
    const Guid g = Guid::fromText(*text);
    // The key is refused both when Guid::isNone() holds for it and when no row of the table has
    // that guid.
    if (g.isNone() ||
        !db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE guid = ?%2").arg(table, condition), {g}).next()) {
        ctx.err() << unknownMessage << Qt::endl;
        return false;
    }
    key = g;
    return true;
}

// The material key is checked against mat00, and the depot key, below, against Depot00.
bool takeMaterial(CliContext& ctx, Database& db, std::optional<Guid>& key) {
    return takeKey(ctx, db, QStringLiteral("material"), QStringLiteral("mat00"), {}, tr("المادة غير موجودة"), key);
}
bool takeDepot(CliContext& ctx, Database& db, std::optional<Guid>& key) {
    return takeKey(ctx, db, QStringLiteral("depot"), QStringLiteral("Depot00"), {}, tr("المستودع غير موجود"), key);
}

// --from and --to, today when left out; a period that ends before it starts is refused.
bool takePeriod(CliContext& ctx, QDate& from, QDate& to) {
    // A missing end defaults to today. So --from later than today with no --to is refused, while
    // equal ends, a single day, are accepted.
    std::optional<QDate> f, t;
    if (!takeDateOption(ctx, QStringLiteral("from"), f) || !takeDateOption(ctx, QStringLiteral("to"), t)) return false;
    from = f.value_or(QDate::currentDate());
    to = t.value_or(QDate::currentDate());
    if (from > to) {
        ctx.err() << tr("تاريخ البداية بعد تاريخ النهاية") << Qt::endl;
        return false;
    }
    return true;
}

bool takeStatus(CliContext& ctx, Status& status) {
    // Without --status the value is duty; anything but the three exact words is refused.
    const QString text = ctx.takeOption(QStringLiteral("status")).value_or(QStringLiteral("duty"));
    if (text == u"duty")
        status = Status::Duty;
    else if (text == u"bonded")
        status = Status::Bonded;
    else if (text == u"all")
        status = Status::All;
    else {
        ctx.err() << "--status takes duty, bonded or all" << Qt::endl;
        return false;
    }
    return true;
}

// Gives the material's name, trimmed, for the titles of the printed forms.
QString materialName(Database& db, const Guid& material) {
    return db.scalar(QStringLiteral("SELECT matname FROM mat00 WHERE guid = ?"), {material}).toString().trimmed();
}

// Copies only the header, rows and number columns; the printed form and grid stay empty for the
// caller to add. Reports that add neither, such as most-sold and expiring, refuse --pdf and write
// --xlsx on sheet "Data".
ReportOutput outputOf(const ReportTable& table) {
    ReportOutput out;
    out.header = table.header;
    out.rows = table.rows;
    out.numberColumns = table.numberColumns;
    return out;
}

}  // namespace

std::optional<ReportOutput> stockQuantitiesTable(CliContext& ctx, Database& db) {
    StockQuantityFilter filter;
    // The category key is checked inline against Category00; the first option that fails stops the
    // build.
    if (!takeDepot(ctx, db, filter.depot) || !takeMaterial(ctx, db, filter.material) ||
        !takeKey(ctx, db, QStringLiteral("category"), QStringLiteral("Category00"), {}, tr("الصنف غير موجود"),
                 filter.category) ||
        !ctx.noArgumentsLeft())
        return std::nullopt;
    // The data is computed once and feeds both the table and the printed form, so the CSV and the
    // PDF show the same figures.
    const StockQuantityData data = StockQuantityReport(db).compute(filter);
    ReportOutput out = outputOf(reports::stockQuantitiesTable(data));
    out.printed = stockQuantityForm(data);
    return out;
}

std::optional<ReportOutput> depotMovementTable(CliContext& ctx, Database& db) {
    DepotMovementFilter filter;
    if (!takePeriod(ctx, filter.from, filter.to) || !takeDepot(ctx, db, filter.depot) ||
        !takeMaterial(ctx, db, filter.material) || !ctx.noArgumentsLeft())
        return std::nullopt;
    const QList<DepotMovementGroup> groups = DepotMovementReport(db).compute(filter);
    ReportOutput out = outputOf(reports::depotMovementTable(groups));
    out.printed = depotMovementForm(groups, filter.from, filter.to,
                                    filter.material ? materialName(db, *filter.material) : QString());
    return out;
}

std::optional<ReportOutput> stockCardTable(CliContext& ctx, Database& db) {
    QDate from, to;
    std::optional<Guid> material;
    if (!takePeriod(ctx, from, to) || !takeMaterial(ctx, db, material) || !ctx.noArgumentsLeft())
        return std::nullopt;
    // takeMaterial treats --material as optional, but the stock card needs it, so a missing key is
    // refused here.
    if (!material) {
        ctx.err() << texts::enterItemName() << Qt::endl;
        return std::nullopt;
    }
    const QList<StockCardLine> lines = StockCardReport(db).compute(from, to, material);
    ReportOutput out = outputOf(reports::stockCardTable(lines));
    out.printed = stockCardForm(lines, from, to, materialName(db, *material));
    return out;
}

std::optional<ReportOutput> materialsMovementTable(CliContext& ctx, Database& db) {
    QDate from, to;
    if (!takePeriod(ctx, from, to) || !ctx.noArgumentsLeft()) return std::nullopt;
    // Called without a material, the same report covers every material; its lines use the stock
    // card's table layout with another form.
    const QList<StockCardLine> lines = StockCardReport(db).compute(from, to);
    ReportOutput out = outputOf(reports::stockCardTable(lines));
    out.printed = materialsMovementForm(lines, from, to);
    return out;
}

std::optional<ReportOutput> mostSoldTable(CliContext& ctx, Database& db) {
    QDate from, to;
    const bool ascending = ctx.takeFlag(QStringLiteral("ascending"));
    if (!takePeriod(ctx, from, to) || !ctx.noArgumentsLeft()) return std::nullopt;
    return outputOf(reports::mostSoldTable(MostSoldReport(db).compute(from, to, ascending)));
}

std::optional<ReportOutput> expiringTable(CliContext& ctx, Database& db) {
    std::optional<QDate> today;
    if (!takeDateOption(ctx, QStringLiteral("today"), today) || !ctx.noArgumentsLeft()) return std::nullopt;
    // --today lets the report be computed as of another day; it defaults to the current date.
    return outputOf(reports::expiringTable(ExpiringLotsReport(db).compute(today.value_or(QDate::currentDate()))));
}

std::optional<ReportOutput> tradeCrossTable(CliContext& ctx, Database& db) {
    QDate from, to;
    Status status = Status::Duty;
    // --mode has no default: a missing option becomes empty text and is refused like any other
    // word.
    const QString modeText = ctx.takeOption(QStringLiteral("mode")).value_or(QString());
    if (modeText != u"purchases" && modeText != u"sales") {
        ctx.err() << "--mode takes purchases or sales" << Qt::endl;
        return std::nullopt;
    }
    if (!takePeriod(ctx, from, to) || !takeStatus(ctx, status) || !ctx.noArgumentsLeft()) return std::nullopt;
    const TradeCrossData data = TradeCrossTable(db).compute(
        modeText == u"sales" ? TradeMode::Sales : TradeMode::Purchases, from, to, status);
    ReportOutput out = outputOf(reports::tradeCrossTable(data));
    // With a grid set, --xlsx writes the trade-cross workbook in the StoresIssue variant. No
    // printed form is set, so --pdf is refused.
    out.grid = tradeCrossGrid(data);
    out.variant = print::WorkbookVariant::StoresIssue;
    return out;
}

std::optional<ReportOutput> supplierStockTable(CliContext& ctx, Database& db) {
    std::optional<Guid> supplier;
    // The extra condition accepts only Customer00 rows whose Customer is 0 as suppliers.
    if (!takeKey(ctx, db, QStringLiteral("supplier"), QStringLiteral("Customer00"), QStringLiteral(" AND Customer = 0"),
                 tr("المورد غير موجود"), supplier) ||
        !ctx.noArgumentsLeft())
        return std::nullopt;
    const QList<SupplierStockGroup> groups = SupplierStockReport(db).compute(supplier);
    ReportOutput out = outputOf(reports::supplierStockTable(groups));
    out.printed = supplierStockForm(groups);
    return out;
}

std::optional<ReportOutput> reorderTable(CliContext& ctx, Database& db) {
    Status status = Status::Duty;
    if (!takeStatus(ctx, status) || !ctx.noArgumentsLeft()) return std::nullopt;
    const QList<ReorderRow> rows = ReorderList(db).compute(status);
    ReportOutput out = outputOf(reports::reorderTable(rows));
    // The grid makes --xlsx write the ToOrder workbook; no printed form is set, so --pdf is
    // refused.
    out.grid = reorderGrid(rows);
    out.variant = print::WorkbookVariant::ToOrder;
    return out;
}

std::optional<ReportOutput> profitTable(CliContext& ctx, Database& db) {
    QDate from, to;
    if (!takePeriod(ctx, from, to) || !ctx.noArgumentsLeft()) return std::nullopt;
    const ProfitFigures f = ProfitReport(db).compute(from, to);
    ReportOutput out = outputOf(reports::profitTable(f));
    out.printed = profitForm(f);
    return out;
}

std::optional<ReportOutput> yearlySalesTable(CliContext& ctx, Database& db) {
    // --year is taken before the leftover check so it does not count as a stray argument. The
    // depot is validated first, so an unknown depot is reported before a bad year.
    const std::optional<QString> yearText = ctx.takeOption(QStringLiteral("year"));
    std::optional<Guid> depot;
    if (!takeDepot(ctx, db, depot) || !ctx.noArgumentsLeft()) return std::nullopt;
    if (!yearText || yearText->trimmed().isEmpty()) {
        ctx.err() << texts::enterYear() << Qt::endl;
        return std::nullopt;
    }
    const std::optional<int> year = parseWholeNumber(yearText->trimmed());
    // Only 1 to 9999 is accepted; "0", "10000" or non-numeric text all get the invalid-year
    // message.
    if (!year || *year < 1 || *year > 9999) {
        ctx.err() << tr("العام \"%1\" غير صحيح").arg(*yearText) << Qt::endl;
        return std::nullopt;
    }
    // takeDepot leaves the depot optional, but yearly sales need one, so a missing --depot is
    // refused here.
    if (!depot) {
        ctx.err() << texts::enterDepot() << Qt::endl;
        return std::nullopt;
    }
    const QList<YearlySalesRow> rows = YearlySalesReport(db).compute(*year, *depot);
    ReportOutput out = outputOf(reports::yearlySalesTable(rows));
    out.grid = yearlySalesGrid(rows);
    out.variant = print::WorkbookVariant::YearlySales;
    return out;
}

}  // namespace tavrix::cli

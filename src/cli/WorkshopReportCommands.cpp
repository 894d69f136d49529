// report cards-by-state, technician-dues, customer-works, part-expenses,
// workshop-profit: the workshop's reports as rows of the shared report table.
#include "cli/CliContext.h"
#include "cli/Reports.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "maintenance/WorkshopReports.h"

#include <QCoreApplication>

namespace tavrix::cli {

namespace {

// Messages here use the "WorkshopReports" translation context.
QString tr(const char* text) { return QCoreApplication::translate("WorkshopReports", text); }

// The table's header, rows and number columns are copied, and the printed form is moved into the
// output.
ReportOutput outputOf(const WorkshopReportTable& table, print::Report printed) {
    ReportOutput out;
    out.header = table.header;
    out.rows = table.rows;
    out.numberColumns = table.numberColumns;
    out.printed = std::move(printed);
    return out;
}

// A key option that must name a row of `table`; nothing and the message when it names none.
bool takeKey(CliContext& ctx, Database& db, const QString& name, const QString& table, const QString& unknown,
             std::optional<Guid>& key) {
    // An absent option returns true and leaves key empty. A present one must parse (not isNone())
    // and match a guid in `table`, whose name goes into the query text while the key is bound as a
    // parameter; otherwise `unknown` is printed and false returned.
    const std::optional<QString> text = ctx.takeOption(name);
    if (!text) return true;
    const Guid g = Guid::fromText(*text);
    if (g.isNone() || !db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE guid = ?").arg(table), {g}).next()) {
        ctx.err() << unknown << Qt::endl;
        return false;
    }
    key = g;
    return true;
}

// --from and --to, today when left out.
bool takePeriod(CliContext& ctx, QDate& from, QDate& to) {
    std::optional<QDate> f, t;
    if (!takeDateOption(ctx, QStringLiteral("from"), f) || !takeDateOption(ctx, QStringLiteral("to"), t)) return false;
    // Each missing end defaults to today, so with neither option the period is today alone, and
    // --from only runs to today. A start after the end is refused.
    from = f.value_or(QDate::currentDate());
    to = t.value_or(QDate::currentDate());
    if (from > to) {
        ctx.err() << workshop_texts::periodReversed() << Qt::endl;
        return false;
    }
    return true;
}

// --state 0|1|2|3 (required).
bool takeState(CliContext& ctx, int& state) {
    const std::optional<QString> text = ctx.takeOption(QStringLiteral("state"));
    // The state is required: a missing option, a non-number or a value outside 0 to 3 all print
    // the same message.
    const std::optional<int> n = text ? parseWholeNumber(text->trimmed()) : std::nullopt;
    if (!n || *n < 0 || *n > 3) {
        ctx.err() << workshop_texts::badState() << Qt::endl;
        return false;
    }
    state = *n;
    return true;
}

}  // namespace

std::optional<ReportOutput> cardsByStateTable(CliContext& ctx, Database& db) {
    // The 2 is only a starting value: takeState either sets the state or the function returns
    // nothing.
    int state = 2;
    if (!takeState(ctx, state) || !ctx.noArgumentsLeft()) return std::nullopt;
    const CardsByState data = WorkshopReports(db).cardsByState(state);
    // The tavrix:: qualifier is needed because this function shares the name cardsByStateTable; an
    // unqualified call would name this function itself.
    return outputOf(tavrix::cardsByStateTable(data), cardsByStateForm(data));
}

std::optional<ReportOutput> technicianDuesTable(CliContext& ctx, Database& db) {
    QDate from, to;
    std::optional<Guid> technician;
    // The checks short-circuit in order, so an unknown technician is reported before the dates are
    // parsed.
    if (!takeKey(ctx, db, QStringLiteral("technician"), QStringLiteral("Fanie_Table00"), tr("الفني غير موجود"),
                 technician) ||
        !takePeriod(ctx, from, to) || !ctx.noArgumentsLeft())
        return std::nullopt;
    const TechnicianDues data = WorkshopReports(db).technicianDues(from, to, technician);
    return outputOf(tavrix::technicianDuesTable(data), technicianDuesForm(data));
}

std::optional<ReportOutput> customerWorksTable(CliContext& ctx, Database& db) {
    QDate from, to;
    int state = 2;
    std::optional<Guid> customer;
    if (!takeKey(ctx, db, QStringLiteral("customer"), QStringLiteral("Customer00"), tr("الزبون غير موجود"), customer) ||
        !takePeriod(ctx, from, to) || !takeState(ctx, state) || !ctx.noArgumentsLeft())
        return std::nullopt;
    // takeKey accepts an absent --customer, but this report needs one, so that is checked only
    // after all options have parsed.
    if (!customer) {
        ctx.err() << workshop_texts::enterCustomer() << Qt::endl;
        return std::nullopt;
    }
    const CustomerWorks data = WorkshopReports(db).customerWorks(*customer, from, to, state);
    return outputOf(tavrix::customerWorksTable(data), customerWorksForm(data));
}

std::optional<ReportOutput> partExpensesTable(CliContext& ctx, Database& db) {
    QDate from, to;
    std::optional<Guid> material;
    if (!takeKey(ctx, db, QStringLiteral("material"), QStringLiteral("mat00"), tr("المادة غير موجودة"), material) ||
        !takePeriod(ctx, from, to) || !ctx.noArgumentsLeft())
        return std::nullopt;
    const PartExpenses data = WorkshopReports(db).partExpenses(from, to, material);
    return outputOf(tavrix::partExpensesTable(data), partExpensesForm(data));
}

std::optional<ReportOutput> workshopProfitTable(CliContext& ctx, Database& db) {
    QDate from, to;
    if (!takePeriod(ctx, from, to) || !ctx.noArgumentsLeft()) return std::nullopt;
    const WorkshopProfit data = WorkshopReports(db).profit(from, to);
    return outputOf(tavrix::workshopProfitTable(data), workshopProfitForm(data));
}

}  // namespace tavrix::cli

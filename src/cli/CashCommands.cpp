// cashbox ... and sundry ...: the cash-box adjustment and the sundry windows' work
// without windows; the cash-box and supplier-customer tables for `report`.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "accounts/CashBox.h"
#include "accounts/SundryStore.h"
#include "accounts/SupplierCustomerReport.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "cli/Reports.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/UserError.h"
#include "print/CashReports.h"

namespace tavrix::cli {

namespace {

// Messages are looked up under the "CashCommands" translation context.
QString tr(const char* text) {
    return QCoreApplication::translate("CashCommands", text);
}

// A refusal or a database failure prints its message and gives exit code 1.
int guarded(CliContext& ctx, const std::function<void()>& work) {
    // Only these two error types become exit code 1; any other exception leaves this function.
    try {
        work();
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
    } catch (const DbError& e) {
        ctx.err() << e.what() << Qt::endl;
    }
    return 1;
}

void printJson(CliContext& ctx, const QJsonArray& list) {
    ctx.out() << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
    // Flushed so the JSON reaches stdout at once instead of waiting in the stream's buffer.
    ctx.out().flush();
}

// The single FILE.json argument as a JSON array; prints why and returns nothing otherwise.
std::optional<QJsonArray> readArrayFile(CliContext& ctx, const char* usage, const QString& shape) {
    // Options must already have been taken, since any leftover option text counts as a second
    // argument here.
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli " << usage << Qt::endl;
        return std::nullopt;
    }
    // takeFirst also removes the path, leaving no arguments behind.
    QFile file(ctx.args().takeFirst());
    // The size is checked before reading so an oversized file is never loaded into memory.
    if (file.size() > limits::kMaxDocumentFileBytes) {
        ctx.err() << tr("الملف %1 أكبر من أن يقرأ").arg(file.fileName()) << Qt::endl;
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err() << tr("تعذرت قراءة الملف %1: %2").arg(file.fileName(), file.errorString())
                  << Qt::endl;
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse error and valid JSON that is not an array (an object, say) get the same message,
    // which shows the expected shape.
    if (parseError.error != QJsonParseError::NoError || !json.isArray()) {
        ctx.err() << tr("الملف %1 ليس قائمة بصيغة JSON: %2").arg(file.fileName(), shape)
                  << Qt::endl;
        return std::nullopt;
    }
    return json.array();
}

// Rows are numbered from 1; callers pass the array index plus one.
QString badRow(int row, const QString& shape) {
    return tr("السطر %1 من الملف غير صحيح: %2").arg(row).arg(shape);
}

// --- cashbox -----------------------------------------------------------------------

int cashboxAdjust(CliContext& ctx) {
    // Every option is taken before noArgumentsLeft, because each takeOption removes its own words
    // and anything not removed counts as unexpected.
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    const std::optional<QString> increase = ctx.takeOption(QStringLiteral("increase"));
    const std::optional<QString> decrease = ctx.takeOption(QStringLiteral("decrease"));
    const std::optional<QString> notes = ctx.takeOption(QStringLiteral("notes"));
    std::optional<QDate> date;
    if (!takeDateOption(ctx, QStringLiteral("date"), date)) return 1;
    // Exactly one of the two is allowed: "--increase 50 --decrease 10" and giving neither both end
    // here. Usage errors give exit code 2, failures at run time give 1.
    if (bool(increase) == bool(decrease)) {
        ctx.err() << "one of --increase X or --decrease X is required" << Qt::endl;
        return 2;
    }
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    return guarded(ctx, [&] {
        // The amount goes on as the text the user typed; a missing --date means today and missing
        // --notes means empty notes. The key is printed only when adjust returns without throwing.
        const Guid key = CashBox(*db).adjust(
            increase ? CashAdjustment::Increase : CashAdjustment::Decrease,
            increase ? *increase : *decrease, date.value_or(QDate::currentDate()),
            notes.value_or(QString()), *user);
        ctx.out() << key.text() << Qt::endl;
    });
}

int cashboxBalance(CliContext& ctx) {
    std::optional<QDate> today;
    if (!takeDateOption(ctx, QStringLiteral("today"), today)) return 1;
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    return guarded(ctx, [&] {
        // Without --today the balance is taken as of the current date.
        ctx.out() << csvNumber(CashBox(*db).balance(today.value_or(QDate::currentDate())))
                  << Qt::endl;
    });
}

// --- sundry kinds and expenses -------------------------------------------------------

QJsonObject kindJson(const SundryKind& k) {
    // Save reads back "guid" and "name", so edited show output can be fed to save; "snum" is not
    // read there.
    return {{QStringLiteral("guid"), k.guid.text()},
            {QStringLiteral("snum"), k.snum},
            {QStringLiteral("name"), k.name}};
}

QJsonObject expenseJson(const SundryExpense& e) {
    // The keys match what readShownExpense reads, so an object printed here can be passed back
    // unchanged as a row's "was".
    return {{QStringLiteral("guid"), e.guid.text()},     {QStringLiteral("snum"), e.snum},
            {QStringLiteral("sguid"), e.kind.text()},    {QStringLiteral("kind"), e.kindName},
            {QStringLiteral("amount"), e.amount},        {QStringLiteral("date"), csvDate(e.date)},
            {QStringLiteral("notes"), e.notes},          {QStringLiteral("userguid"), e.user.text()}};
}

int sundryKindsShow(CliContext& ctx) {
    // Takes no arguments or options.
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    return guarded(ctx, [&] {
        QJsonArray list;
        for (const SundryKind& k : SundryStore(*db).kinds()) list.append(kindJson(k));
        printJson(ctx, list);
    });
}

// An optional key: absent or null is none; anything else must be a key.
bool readKey(const QJsonObject& o, const QString& name, Guid& key) {
    const QJsonValue v = o.value(name);
    // An absent or null key leaves the caller's key untouched and still succeeds.
    if (v.isUndefined() || v.isNull()) return true;
    key = Guid::fromText(v.toString());
    // The key is assigned before the check, so a failed read can still have changed it; a value
    // that is not a string always fails.
    return v.isString() && !key.isNull();
}

int sundryKindsSave(CliContext& ctx) {
    // --user is taken first because readArrayFile demands exactly one argument left.
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    const QString shape = QStringLiteral("[{\"guid\": ..., \"name\": ...}]");
    const std::optional<QJsonArray> array =
        readArrayFile(ctx, "sundry kinds save FILE.json [--user NAME]", shape);
    if (!array) return 1;
    // Every row is checked before the database is opened, so one bad row stops the command with
    // nothing saved.
    QList<SundryKind> rows;
    for (int i = 0; i < array->size(); ++i) {
        // toObject gives an empty object for a non-object, which is why isObject is tested
        // separately below.
        const QJsonObject o = (*array)[i].toObject();
        SundryKind k;
        // "name" must be a string; "guid" may be absent or null, which leaves the row's default
        // key.
        if (!(*array)[i].isObject() || !readKey(o, QStringLiteral("guid"), k.guid) ||
            !o.value(QStringLiteral("name")).isString()) {
            ctx.err() << badRow(i + 1, shape) << Qt::endl;
            return 1;
        }
        k.name = o.value(QStringLiteral("name")).toString();
        rows << k;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    // After saving, the kinds are read back and printed; if saving throws, nothing is printed and
    // the exit code is 1.
    return guarded(ctx, [&] {
        SundryStore store(*db);
        store.saveKinds(rows, *user);
        QJsonArray list;
        for (const SundryKind& k : store.kinds()) list.append(kindJson(k));
        printJson(ctx, list);
    });
}

int sundryExpensesShow(CliContext& ctx) {
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    return guarded(ctx, [&] {
        QJsonArray list;
        for (const SundryExpense& e : SundryStore(*db).expenses()) list.append(expenseJson(e));
        printJson(ctx, list);
    });
}

// An expense object as `sundry expenses show` prints it (the "was" of a row).
std::optional<SundryExpense> readShownExpense(const QJsonObject& o) {
    SundryExpense e;
    // The three keys are optional but must parse when present, and "amount" must be a JSON number;
    // "snum", "kind" and "notes" are read leniently, giving 0 or empty when missing.
    if (!readKey(o, QStringLiteral("guid"), e.guid) || !readKey(o, QStringLiteral("sguid"), e.kind) ||
        !readKey(o, QStringLiteral("userguid"), e.user) ||
        !o.value(QStringLiteral("amount")).isDouble())
        return std::nullopt;
    e.snum = o.value(QStringLiteral("snum")).toInt();
    e.kindName = o.value(QStringLiteral("kind")).toString();
    e.amount = o.value(QStringLiteral("amount")).toDouble();
    const QString date = o.value(QStringLiteral("date")).toString();
    e.date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // A missing or empty date is accepted as no date, but text that does not match yyyy-MM-dd,
    // such as "31/03/2026", rejects the object.
    if (!date.isEmpty() && !e.date.isValid()) return std::nullopt;
    e.notes = o.value(QStringLiteral("notes")).toString();
    return e;
}

int sundryExpensesSave(CliContext& ctx) {
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    // Shown in every row error so the user sees the expected layout.
    const QString shape = QStringLiteral(
        "[{\"guid\": ..., \"sguid\": ..., \"amount\": ..., \"date\": \"2026-03-31\", \"notes\": "
        "..., \"was\": {...}}]");
    const std::optional<QJsonArray> array =
        readArrayFile(ctx, "sundry expenses save FILE.json [--user NAME]", shape);
    if (!array) return 1;
    QList<SundryExpenseRow> rows;
    for (int i = 0; i < array->size(); ++i) {
        const QJsonObject o = (*array)[i].toObject();
        SundryExpenseRow r;
        // Read before the isObject check; for a non-object row all three are undefined and the
        // check below rejects it.
        const QJsonValue amount = o.value(QStringLiteral("amount"));
        const QJsonValue date = o.value(QStringLiteral("date"));
        const QJsonValue was = o.value(QStringLiteral("was"));
        // The amount may be absent, null, a number or a string; the date may be absent, null or a
        // string; no other type passes.
        bool ok = (*array)[i].isObject() && readKey(o, QStringLiteral("guid"), r.guid) &&
                  readKey(o, QStringLiteral("sguid"), r.kind) &&
                  (amount.isUndefined() || amount.isNull() || amount.isDouble() ||
                   amount.isString()) &&
                  (date.isUndefined() || date.isNull() || date.isString());
        // Surrounding blanks are trimmed, so " 2026-03-31 " is accepted; a blank date leaves
        // r.date at its default.
        if (ok && date.isString() && !date.toString().trimmed().isEmpty()) {
            r.date = QDate::fromString(date.toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
            ok = r.date.isValid();
        }
        // A "was" object must read as a shown expense; any other non-null type, such as an array,
        // rejects the row.
        if (ok && was.isObject()) {
            r.was = readShownExpense(was.toObject());
            ok = bool(r.was);
        } else if (ok) {
            ok = was.isUndefined() || was.isNull();
        }
        if (!ok) {
            ctx.err() << badRow(i + 1, shape) << Qt::endl;
            return 1;
        }
        // Passing the shape checks does not require a kind, so a row without one gets its own
        // message naming the row.
        if (r.kind.isNone()) {
            ctx.err() << sundry_messages::kindMissing(i + 1) << Qt::endl;
            return 1;
        }
        r.name = o.value(QStringLiteral("kind")).toString();
        // A numeric amount is turned into text with formatNumber, so both forms reach the store as
        // text; an absent or null amount becomes empty text.
        r.amount = amount.isDouble() ? formatNumber(amount.toDouble()) : amount.toString();
        r.notes = o.value(QStringLiteral("notes")).toString();
        rows << r;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    // Saving and reprinting run together under guarded; if saving throws, the list is not printed
    // and the exit code is 1.
    return guarded(ctx, [&] {
        SundryStore store(*db);
        store.saveExpenses(rows, *user);
        QJsonArray list;
        for (const SundryExpense& e : store.expenses()) list.append(expenseJson(e));
        printJson(ctx, list);
    });
}

// Names of several words are subcommands; usage is the text after the name and help is the
// one-line description.
const Command kCommands[] = {
    {"cashbox adjust", "(--increase X | --decrease X) [--date D] [--notes T] [--user NAME]",
     "put money into the cash box or take it out by hand; prints the adjustment's key",
     cashboxAdjust},
    {"cashbox balance", "[--today D]", "print what the cash box holds", cashboxBalance},
    {"sundry kinds show", "", "print the kinds of sundry expense as JSON", sundryKindsShow},
    {"sundry kinds save", "FILE.json [--user NAME]",
     "rename and add kinds of sundry expense ([{\"guid\", \"name\"}]), all or nothing; prints "
     "the kinds",
     sundryKindsSave},
    {"sundry expenses show", "", "print the sundry expenses as JSON", sundryExpensesShow},
    {"sundry expenses save", "FILE.json [--user NAME]",
     "save changed and new sundry expenses ([{\"guid\", \"sguid\", \"amount\", \"date\", "
     "\"notes\", \"was\"}]), all or nothing; prints the expenses",
     sundryExpensesSave},
};

// --invoices both|cash|credit
std::optional<StatementInvoices> takeInvoices(CliContext& ctx) {
    // Without --invoices both kinds are used; matching is exact, so "Cash" is refused after a
    // message.
    const QString which =
        ctx.takeOption(QStringLiteral("invoices")).value_or(QStringLiteral("both"));
    if (which == u"both") return StatementInvoices::Both;
    if (which == u"cash") return StatementInvoices::Cash;
    if (which == u"credit") return StatementInvoices::Credit;
    ctx.err() << "--invoices takes both, cash or credit" << Qt::endl;
    return std::nullopt;
}

}  // namespace

std::span<const Command> cashCommands() {
    // The span points into a static array, so it stays valid for the whole run.
    return kCommands;
}

// report cash-box --from D --to D: flow,amount.
std::optional<ReportOutput> cashBoxTable(CliContext& ctx, Database& db) {
    std::optional<QDate> from, to;
    if (!takeDateOption(ctx, QStringLiteral("from"), from) ||
        !takeDateOption(ctx, QStringLiteral("to"), to))
        return std::nullopt;
    // Both ends are required here and are never defaulted to today.
    if (!from || !to) {
        ctx.err() << "--from D and --to D are required" << Qt::endl;
        return std::nullopt;
    }
    // Checked only after every option has been taken.
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    const CashFlows f = CashBox(db).flows(*from, *to);
    ReportOutput out;
    out.header = QStringList{QStringLiteral("flow"), QStringLiteral("amount")};
    // Rows come out in this fixed order; received and paid are totals that CashFlows works out
    // from its own fields.
    const std::pair<const char*, double> lines[] = {
        {"cash-sales", f.cashSales},         {"customer-payments", f.customerPayments},
        {"cash-purchases", f.cashPurchases}, {"supplier-payments", f.supplierPayments},
        {"sundry-expenses", f.sundryExpenses}, {"received", f.received()},
        {"paid", f.paid()}};
    for (const auto& [name, amount] : lines)
        out.rows << QStringList{QString::fromLatin1(name), csvNumber(amount)};
    // The amount is left blank only when no adjustment fell in the range, so adjustments that
    // cancel out still show a number.
    out.rows << QStringList{QStringLiteral("adjustments"),
                            f.adjustments.any ? csvNumber(f.adjustments.net) : QString()};
    // The printable report is built from the same flows and dates as the table rows.
    out.printed = print::cashBoxReport(f, *from, *to);
    return out;
}

// report supplier-customer --supplier GUID [--from D] [--to D] [--invoices both|cash|credit]
std::optional<ReportOutput> supplierCustomerTable(CliContext& ctx, Database& db) {
    std::optional<QDate> from, to;
    if (!takeDateOption(ctx, QStringLiteral("from"), from) ||
        !takeDateOption(ctx, QStringLiteral("to"), to))
        return std::nullopt;
    // An unknown --invoices value ends the report before the supplier is read.
    const std::optional<StatementInvoices> invoices = takeInvoices(ctx);
    if (!invoices) return std::nullopt;
    const std::optional<QString> text = ctx.takeOption(QStringLiteral("supplier"));
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    // An absent or blank --supplier passes a default key to compute; only non-blank text that does
    // not parse, e.g. "--supplier abc", is refused.
    const Guid supplier = text ? Guid::fromText(text->trimmed()) : Guid();
    if (text && !text->trimmed().isEmpty() && supplier.isNull()) {
        ctx.err() << supplier_customer_messages::noLink() << Qt::endl;
        return std::nullopt;
    }
    // Each missing end defaults to today on its own, so giving only --from D reports from D to
    // today.
    const QDate today = QDate::currentDate();
    const SupplierCustomerData d = SupplierCustomerReport(db).compute(
        supplier, *invoices, from.value_or(today), to.value_or(today));

    ReportOutput out;
    out.header = QStringList{QStringLiteral("date"),    QStringLiteral("entry"),
                             QStringLiteral("account"), QStringLiteral("num"),
                             QStringLiteral("side"),    QStringLiteral("typepay"),
                             QStringLiteral("value"),   QStringLiteral("guid")};
    auto account = [](const SupplierCustomerEntry& e) {
        return e.account == SupplierCustomerEntry::Account::Supplier ? QStringLiteral("supplier")
                                                                     : QStringLiteral("customer");
    };
    // Invoices come first, then payments, then the net row; the two lists are not merged by date.
    for (const SupplierCustomerEntry& e : d.documents)
        out.rows << QStringList{csvDate(e.date),          QStringLiteral("invoice"),
                                account(e),               QString::number(e.num),
                                QString::number(e.side),  QString::number(e.typepay),
                                csvNumber(e.value),       e.guid.text()};
    // A supplier payment is labelled "pay" and a customer one "receipt"; num, side and typepay are
    // left empty for payments.
    for (const SupplierCustomerEntry& e : d.payments)
        out.rows << QStringList{csvDate(e.date),
                                e.account == SupplierCustomerEntry::Account::Supplier
                                    ? QStringLiteral("pay")
                                    : QStringLiteral("receipt"),
                                account(e),
                                QString(),
                                QString(),
                                QString(),
                                csvNumber(e.value),
                                e.guid.text()};
    // The closing net row fills in only the entry and value columns.
    out.rows << QStringList{QString(), QStringLiteral("net"), QString(), QString(),
                            QString(), QString(), csvNumber(d.net), QString()};
    out.printed = print::supplierCustomerReport(d);
    return out;
}

}  // namespace tavrix::cli

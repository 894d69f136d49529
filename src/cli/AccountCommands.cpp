// payment ... and account balance: the payment window's work without windows; the
// account reports' tables for `report`.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "accounts/AccountStatement.h"
#include "accounts/PaymentStore.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "cli/Reports.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Startup.h"
#include "core/UserError.h"
#include "print/AccountReports.h"

namespace tavrix::cli {

namespace {

// Messages go through the "AccountCommands" translation context, so a loaded translation can
// replace them; without one they appear exactly as written.
QString tr(const char* text) {
    return QCoreApplication::translate("AccountCommands", text);
}

// --account GUID, required.
std::optional<Guid> takeAccount(CliContext& ctx) {
    const std::optional<QString> text = ctx.takeOption(QStringLiteral("account"));
    // An absent or blank option gives the missing-account message. Text that does not parse as a
    // key gives the unknown-account message instead.
    if (!text || text->trimmed().isEmpty()) {
        ctx.err() << payment_messages::accountMissing() << Qt::endl;
        return std::nullopt;
    }
    // Only the form of the key is checked here; whether the account exists is left to kindOf or to
    // the store.
    const Guid g = Guid::fromText(*text);
    if (g.isNull()) {
        ctx.err() << payment_messages::unknownAccount() << Qt::endl;
        return std::nullopt;
    }
    return g;
}

// The kind of an account as its row says; nothing (and the message) for an unknown one.
std::optional<AccountKind> kindOf(CliContext& ctx, Database& db, const Guid& account) {
    // A null scalar, whether from no row or from a null column, is reported as an unknown account.
    const QVariant kind =
        db.scalar(QStringLiteral("SELECT Customer FROM Customer00 WHERE guid = ?"), {account});
    if (kind.isNull()) {
        ctx.err() << payment_messages::unknownAccount() << Qt::endl;
        return std::nullopt;
    }
    // A Customer value of 1 means a customer; any other value is taken as a supplier.
    return kind.toInt() == 1 ? AccountKind::Customer : AccountKind::Supplier;
}

// Runs a writing command's work: a refusal or a database failure prints its message
// and gives exit code 1.
int guarded(CliContext& ctx, const std::function<void()>& work) {
    // Only UserError and DbError are caught, and anything else passes up to the caller. Finished
    // work gives 0.
    try {
        work();
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
    } catch (const DbError& e) {
        ctx.err() << e.what() << Qt::endl;
    }
    // Both kinds of caught failure give 1, the same code as a setup failure before the work.
    return 1;
}

int paymentAdd(CliContext& ctx) {
    // Every option is taken before the leftover-argument check below, so only arguments that no
    // option claimed count against the command.
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    const std::optional<QString> amount = ctx.takeOption(QStringLiteral("amount"));
    const std::optional<QString> notes = ctx.takeOption(QStringLiteral("notes"));
    std::optional<QDate> date;
    if (!takeDateOption(ctx, QStringLiteral("date"), date)) return 1;
    const std::optional<Guid> account = takeAccount(ctx);
    // A missing or bad account gives 1 after its message. A valid account with leftover arguments
    // gives 2.
    if (!account || !ctx.noArgumentsLeft()) return account ? 2 : 1;
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    // The amount is passed as raw text (empty when absent), so PaymentStore parses it and refuses
    // it with its own message. The date defaults to today.
    return guarded(ctx, [&] {
        const Guid key = PaymentStore(*db).add(*account, amount.value_or(QString()),
                                               date.value_or(QDate::currentDate()),
                                               notes.value_or(QString()), *user);
        // Only the new key is printed.
        ctx.out() << key.text() << Qt::endl;
    });
}

int paymentList(CliContext& ctx) {
    const std::optional<Guid> account = takeAccount(ctx);
    if (!account || !ctx.noArgumentsLeft()) return account ? 2 : 1;
    Database* db = ctx.database();
    if (!db) return 1;
    return guarded(ctx, [&] {
        QJsonArray list;
        // Each payment becomes one JSON object, and its date goes through csvDate like the report
        // tables.
        for (const Payment& p : PaymentStore(*db).list(*account))
            list.append(QJsonObject{{QStringLiteral("guid"), p.guid.text()},
                                    {QStringLiteral("account"), p.account.text()},
                                    {QStringLiteral("customer"), p.customer},
                                    {QStringLiteral("amount"), p.amount},
                                    {QStringLiteral("date"), csvDate(p.date)},
                                    {QStringLiteral("notes"), p.notes},
                                    {QStringLiteral("userguid"), p.user.text()}});
        // The document is printed indented; flush is needed because no Qt::endl follows.
        ctx.out() << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
        ctx.out().flush();
    });
}

// payment correct FILE.json: [{"guid", "amount": number or cell text, "was": amount
// as loaded}], all or nothing.
int paymentCorrect(CliContext& ctx) {
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    // Once --user is taken, exactly one argument, the file, must remain; anything else gives usage
    // and 2.
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli payment correct FILE.json [--user NAME]" << Qt::endl;
        return 2;
    }
    QFile file(ctx.args().takeFirst());
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err() << tr("تعذرت قراءة الملف %1: %2").arg(file.fileName(), file.errorString())
                  << Qt::endl;
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse error, or a top-level value that is not an array, is refused before the database is
    // opened.
    if (parseError.error != QJsonParseError::NoError || !json.isArray()) {
        ctx.err() << tr("الملف %1 ليس قائمة دفعات بصيغة JSON: [{\"guid\": ..., \"amount\": ...}]")
                         .arg(file.fileName())
                  << Qt::endl;
        return 1;
    }
    QList<PaymentCorrection> rows;
    const QJsonArray array = json.array();
    for (int i = 0; i < array.size(); ++i) {
        // A non-object entry becomes an empty object here, and the isObject test below rejects it.
        const QJsonObject o = array[i].toObject();
        PaymentCorrection r;
        r.guid = Guid::fromText(o.value(QStringLiteral("guid")).toString());
        const QJsonValue amount = o.value(QStringLiteral("amount"));
        const QJsonValue was = o.value(QStringLiteral("was"));
        // Each entry needs to be an object with a parseable guid, an amount that is a number or a
        // string, and a "was" that is absent, null or a number. The first bad entry stops the
        // command with its position counted from 1, so the third entry reports 3.
        if (!array[i].isObject() || r.guid.isNull() || !(amount.isDouble() || amount.isString()) ||
            !(was.isUndefined() || was.isNull() || was.isDouble())) {
            ctx.err() << tr("السطر %1 من الملف ليس دفعة: يلزم \"guid\" و\"amount\" (رقم أو نص)، "
                            "و\"was\" رقم إن "
                            "وجد")
                             .arg(i + 1)
                      << Qt::endl;
            return 1;
        }
        // A JSON number is turned into text with formatNumber, so every amount reaches the store
        // as cell text.
        r.cell = amount.isDouble() ? formatNumber(amount.toDouble()) : amount.toString();
        // loaded stays empty when "was" is absent or null.
        if (was.isDouble()) r.loaded = was.toDouble();
        rows << r;
    }
    // The whole file is checked before the database is opened, so a bad file leads to no writes.
    // The store's result is then printed.
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    return guarded(ctx, [&] { ctx.out() << PaymentStore(*db).correct(rows, *user) << Qt::endl; });
}

int paymentDelete(CliContext& ctx) {
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli payment delete GUID [--user NAME]" << Qt::endl;
        return 2;
    }
    // A key that does not parse is not refused here; it is refused inside guarded below, once the
    // user is known.
    const Guid payment = Guid::fromText(ctx.args().takeFirst());
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    return guarded(ctx, [&] {
        // Inside guarded, an unparseable key gets the same message and exit code 1 as a payment
        // that no longer exists.
        if (payment.isNull()) throw UserError(payment_messages::gone());
        PaymentStore(*db).remove(payment, *user);
    });
}

// account balance --account GUID [--as-of D]: opening,documents,total,paid,balance.
int accountBalance(CliContext& ctx) {
    std::optional<QDate> asOf;
    // Without --as-of, asOf stays empty and is passed to balance as it is.
    if (!takeDateOption(ctx, QStringLiteral("as-of"), asOf)) return 1;
    const std::optional<Guid> account = takeAccount(ctx);
    if (!account || !ctx.noArgumentsLeft()) return account ? 2 : 1;
    Database* db = ctx.database();
    if (!db) return 1;
    // kindOf also confirms that the account exists before any sums are computed.
    const std::optional<AccountKind> kind = kindOf(ctx, *db, *account);
    if (!kind) return 1;
    return guarded(ctx, [&] {
        const AccountBalance b = AccountBalances(*db).balance(*kind, *account, asOf);
        // Prints one header line, then one comma-joined line of the five numbers.
        ctx.out() << "opening,documents,total,paid,balance\n"
                  << QStringList{csvNumber(b.opening), csvNumber(b.documents), csvNumber(b.total),
                                 csvNumber(b.paid), csvNumber(b.balance)}
                         .join(u',')
                  << Qt::endl;
    });
}

// Each entry holds the command words, its argument usage, a description and its handler.
const Command kCommands[] = {
    {"payment add", "--account GUID --amount X [--date D] [--notes T] [--user NAME]",
     "record a payment against a customer or supplier account and print its key", paymentAdd},
    {"payment list", "--account GUID", "print an account's payments as JSON", paymentList},
    {"payment correct", "FILE.json [--user NAME]",
     "save corrected payment amounts, all or nothing; prints how many changed", paymentCorrect},
    {"payment delete", "GUID [--user NAME]", "delete a payment", paymentDelete},
    {"account balance", "--account GUID [--as-of D]",
     "print where an account stands: opening,documents,total,paid,balance", accountBalance},
};

}  // namespace

// The array converts to a span over all five commands.
std::span<const Command> accountCommands() {
    return kCommands;
}

// report account-statement --account GUID [--from D] [--to D] [--invoices both|cash|credit]
std::optional<ReportOutput> accountStatementTable(CliContext& ctx, Database& db) {
    std::optional<QDate> from, to;
    if (!takeDateOption(ctx, QStringLiteral("from"), from) ||
        !takeDateOption(ctx, QStringLiteral("to"), to))
        return std::nullopt;
    // --invoices defaults to both; any value other than both, cash or credit is refused.
    const QString which =
        ctx.takeOption(QStringLiteral("invoices")).value_or(QStringLiteral("both"));
    StatementInvoices invoices = StatementInvoices::Both;
    if (which == u"cash")
        invoices = StatementInvoices::Cash;
    else if (which == u"credit")
        invoices = StatementInvoices::Credit;
    else if (which != u"both") {
        ctx.err() << "--invoices takes both, cash or credit" << Qt::endl;
        return std::nullopt;
    }
    const std::optional<Guid> account = takeAccount(ctx);
    // Here leftover arguments and a bad account both give nothing, with no separate usage code.
    if (!account || !ctx.noArgumentsLeft()) return std::nullopt;
    const std::optional<AccountKind> kind = kindOf(ctx, db, *account);
    if (!kind) return std::nullopt;
    // A missing date bound defaults to today, so with neither date given the statement covers
    // today only.
    const QDate today = QDate::currentDate();
    const AccountStatementData s = AccountStatement(db).compute(
        *kind, *account, invoices, from.value_or(today), to.value_or(today));

    ReportOutput out;
    out.header =
        QStringList{QStringLiteral("date"),    QStringLiteral("entry"),   QStringLiteral("num"),
                    QStringLiteral("side"),    QStringLiteral("typepay"), QStringLiteral("value"),
                    QStringLiteral("balance"), QStringLiteral("guid")};
    // The first row puts the opening amount in both the value and the balance columns, which is
    // where the running balance starts.
    out.rows << QStringList{QString(),
                            QStringLiteral("opening"),
                            QString(),
                            QString(),
                            QString(),
                            csvNumber(s.opening),
                            csvNumber(s.opening),
                            QString()};
    for (const StatementEntry& e : s.entries) {
        // Payment entries are always written. Invoice entries are written only when listed is set.
        if (e.kind == StatementEntry::Kind::Payment)
            out.rows << QStringList{
                csvDate(e.date),    QStringLiteral("payment"), QString(),    QString(), QString(),
                csvNumber(e.value), csvNumber(e.balance),      e.guid.text()};
        else if (e.listed)
            out.rows << QStringList{csvDate(e.date),
                                    QStringLiteral("invoice"),
                                    QString::number(e.num),
                                    QString::number(e.side),
                                    QString::number(e.typepay),
                                    csvNumber(e.value),
                                    csvNumber(e.balance),
                                    e.guid.text()};
    }
    // printed carries the printable form of the same statement alongside the table.
    out.printed = print::accountStatementReport(s);
    return out;
}

// report payments --account GUID: the payment sheet.
std::optional<ReportOutput> paymentsTable(CliContext& ctx, Database& db) {
    const std::optional<Guid> account = takeAccount(ctx);
    if (!account || !ctx.noArgumentsLeft()) return std::nullopt;
    const std::optional<AccountKind> kind = kindOf(ctx, db, *account);
    if (!kind) return std::nullopt;
    // The store's name from readStoreInfo is passed to the sheet together with the account.
    const print::PaymentSheet sheet =
        print::loadPaymentSheet(db, *kind, *account, readStoreInfo(db).name);
    ReportOutput out;
    out.header = QStringList{QStringLiteral("seq"), QStringLiteral("amount"),
                             QStringLiteral("date"), QStringLiteral("guid")};
    // seq numbers the payments from 1 in the sheet's order.
    int seq = 0;
    for (const Payment& p : sheet.payments)
        out.rows << QStringList{QString::number(++seq), csvNumber(p.amount), csvDate(p.date),
                                p.guid.text()};
    out.printed = print::paymentSheetReport(sheet);
    return out;
}

// report credit-bills: the suppliers, then the customers, whose balance is not 0.
std::optional<ReportOutput> creditBillsTable(CliContext& ctx, Database& db) {
    // The command takes no arguments, so any leftover gives nothing.
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    ReportOutput out;
    out.header = QStringList{QStringLiteral("kind"), QStringLiteral("num"), QStringLiteral("name"),
                             QStringLiteral("balance"), QStringLiteral("guid")};
    // Suppliers come first, then customers, and each row is marked with its kind.
    for (AccountKind kind : {AccountKind::Supplier, AccountKind::Customer})
        for (const CreditBill& b : creditBills(db, kind))
            out.rows << QStringList{kind == AccountKind::Customer ? QStringLiteral("customer")
                                                                  : QStringLiteral("supplier"),
                                    b.number, b.name, csvNumber(b.balance), b.guid.text()};
    return out;
}

}  // namespace tavrix::cli

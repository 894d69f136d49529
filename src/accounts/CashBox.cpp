/*
 * Derives the cash box's figures from sums over cash documents, payments, sundry expenses and
 * manual adjustments, and records manual adjustments. flows gathers each stream for a date range,
 * balance runs flows from the epoch to today and adds the all-time adjustment net, and adjust
 * validates its input before writing an UpBox00 row that carries the balance computed in the same
 * write transaction. Both adjustment reads go through sumAdjustments and differ only in the WHERE
 * clause they append.
 */
#include "accounts/CashBox.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include "accounts/AccountBalance.h"
#include "catalogue/Materials.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "core/Users.h"

namespace tavrix {

namespace cashbox_messages {
namespace {
// Looks the text up under the "CashBox" translation context, so translations filed under another
// context do not apply here.
QString tr(const char* text) {
    return QCoreApplication::translate("CashBox", text);
}
}  // namespace
QString amountMissing() {
    return tr("ادخل المبلغ");
}
QString notNumber() {
    return catalogue::materialMessages::notNumber(tr("المبلغ"));
}
QString dateMissing() {
    return tr("ادخل تاريخ التعديل");
}
QString notAllowed() {
    return tr("لا تملك صلاحية زيادة او انقاص الصندوق");
}
}  // namespace cashbox_messages

// The fixed lower bound of balance's range: anything dated before it falls outside flows' BETWEEN
// and never counts.
QDate cashBoxEpoch() {
    return QDate(1800, 1, 1);
}

// `where` is appended verbatim after FROM, so it must start with a space and its placeholders must
// match params in order. A DecOrInc other than 0 or 1 adds 0 but still counts toward `any`.
// Example: rows (1, 50), (0, 20), (1, 0) give net 30 and any true; no rows give net 0 (COALESCE)
// and any false.
CashAdjustments CashBox::sumAdjustments(const QString& where, const QVariantList& params) {
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN DecOrInc = 1 THEN Amount "
                       "WHEN DecOrInc = 0 THEN -Amount ELSE 0 END), 0) FROM UpBox00") +
            where,
        params);
    CashAdjustments out;
    if (q.next()) {
        out.any = q.value(0).toLongLong() > 0;
        out.net = q.value(1).toDouble();
    }
    return out;
}

CashAdjustments CashBox::adjustments(const QDate& from, const QDate& to) {
    return sumAdjustments(QStringLiteral(" WHERE DateUp BETWEEN ? AND ?"), {from, to});
}

CashAdjustments CashBox::allAdjustments() {
    return sumAdjustments(QString(), {});
}

CashFlows CashBox::flows(const QDate& from, const QDate& to) {
    ReadSnapshot snapshot(m_db);
    CashFlows f;
    // The totals are keyed by typef; a side with no documents in the range is absent, and value()
    // yields 0 for it.
    const QHash<int, double> documents = AccountBalances(m_db).cashDocumentTotals(from, to);
    f.cashSales = documents.value(1);
    f.cashPurchases = documents.value(0);
    // One pass over PayT00 splits the amounts by the customer flag; a row with any other flag
    // value lands in neither sum.
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            "SELECT COALESCE(SUM(CASE WHEN customer = 1 THEN amount ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN customer = 0 THEN amount ELSE 0 END), 0) "
            "FROM PayT00 WHERE pdate BETWEEN ? AND ?"),
        {from, to});
    if (q.next()) {
        f.customerPayments = q.value(0).toDouble();
        f.supplierPayments = q.value(1).toDouble();
    }
    f.sundryExpenses =
        m_db.scalar(QStringLiteral(
                        "SELECT COALESCE(SUM(amount), 0) FROM Sundres_Pay00 WHERE sdate BETWEEN ? AND ?"),
                    {from, to})
            .toDouble();
    f.adjustments = adjustments(from, to);
    return f;
}

// The outer snapshot puts flows and allAdjustments in one snapshot. Adjustments are not limited to
// `today`.
double CashBox::balance(const QDate& today) {
    ReadSnapshot snapshot(m_db);
    const CashFlows f = flows(cashBoxEpoch(), today);
    return f.received() - f.paid() + allAdjustments().net;
}

Guid CashBox::adjust(CashAdjustment way, const QString& amountText, const QDate& date,
                     const QString& notes, const User& user, const QDate& today) {
    // Every check runs before the transaction opens, so each refusal leaves UpBox00 untouched.
    if (!user.permissions.has(Permission::CapitalAdjust))
        throw UserError(cashbox_messages::notAllowed());
    const QString typed = amountText.trimmed();
    if (typed.isEmpty()) throw UserError(cashbox_messages::amountMissing());
    const std::optional<double> amount = parseNumber(typed);
    if (!amount) throw UserError(cashbox_messages::notNumber());
    checkNumber(NumberKind::Amount, *amount, QCoreApplication::translate("CashBox", "المبلغ"));
    if (!date.isValid()) throw UserError(cashbox_messages::dateMissing());
    const QString note = notes.trimmed();
    checkText(note, limits::kMaxNotesLength, QCoreApplication::translate("CashBox", "ملاحظات"));

    // balance is read inside the write transaction before the insert, so NowAmount is the box
    // without this row: with a balance of 500, an increase of 100 stores NowAmount 500.
    return writeTransaction(m_db, [&] {
        const double now = balance(today);
        QSqlQuery q = m_db.exec(
            QStringLiteral("INSERT INTO UpBox00(DecOrInc, NowAmount, DateUp, Notes, Amount) "
                           "VALUES(?, ?, ?, ?, ?) RETURNING guid"),
            {int(way), now, date, note, *amount});
        // RETURNING yields the generated key; if no row comes back, the DbError is thrown from
        // inside the unit of work.
        if (!q.next()) throw DbError(QStringLiteral("the new adjustment's key was not returned"));
        return Guid::fromText(q.value(0).toString());
    });
}

}  // namespace tavrix

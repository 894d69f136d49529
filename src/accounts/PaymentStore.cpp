/*
 * Validates and writes the payments of customer and supplier accounts in PayT00, lists an
 * account's payments, and turns AccountBalances figures into the window's three amounts. add and
 * correct check the user's payments flag and all of their input before opening a write
 * transaction, so a refusal writes nothing. correct guards against concurrent edits by also
 * matching the loaded amount in its UPDATE and treating any row count other than one as a change
 * made elsewhere. remove issues a single DELETE and refuses a key that matches nothing.
 */
#include "accounts/PaymentStore.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include "catalogue/Materials.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "core/Users.h"

namespace tavrix {

namespace payment_messages {
namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("Payments", text);
}
}  // namespace
QString accountMissing() {
    return tr("ادخل اسم العميل");
}
QString amountMissing() {
    return tr("ادخل قيمة الدفعة");
}
QString chooseAccount() {
    return tr("حدد اسم العميل");
}
QString confirmDelete() {
    return tr("هل انت متأكد من حذف الدفعة؟");
}
QString unknownAccount() {
    return tr("لا يوجد عميل بهذا الاسم: اختر العميل من القائمة");
}
QString notesTooLong() {
    // The limit comes from kPaymentNotesLimit through %1, so the message follows the constant.
    return tr("الملاحظات أطول من %1 حرفاً: اختصرها").arg(kPaymentNotesLimit);
}
QString dateMissing() {
    return tr("ادخل تاريخ الدفعة");
}
// `row` is 1-based, as correct passes it.
QString notNumberInRow(int row) {
    return tr("قيمة الدفعة في السطر %1 ليست رقماً: ادخل أرقاماً ونقطة عشرية واحدة فقط. لم يحفظ أي "
              "تعديل")
        .arg(row);
}
QString changedElsewhere(int row) {
    return tr("الدفعة في السطر %1 عدلت أو حذفت من جهاز آخر بعد عرضها. لم يحفظ أي تعديل: اعرض "
              "الدفعات "
              "من جديد ثم عدل")
        .arg(row);
}
QString gone() {
    return tr("هذه الدفعة لم تعد موجودة: ربما حذفت من جهاز آخر");
}
QString notAllowed() {
    return tr("لا تملك صلاحية تسديد الدفعات");
}
}  // namespace payment_messages

namespace {

// Shared by add, correct and remove; list and paymentFigures make no permission check.
void checkAllowed(const User& user) {
    if (!user.permissions.has(Permission::Payments))
        throw UserError(payment_messages::notAllowed());
}

}  // namespace

Guid PaymentStore::add(const Guid& account, const QString& amountText, const QDate& date,
                       const QString& notes, const User& user) {
    checkAllowed(user);
    // A none key is refused before the amount is even looked at.
    if (account.isNone()) throw UserError(payment_messages::accountMissing());
    const QString typed = amountText.trimmed();
    if (typed.isEmpty()) throw UserError(payment_messages::amountMissing());
    const std::optional<double> amount = parseNumber(typed);
    // Reuses the catalogue's not-a-number message, with this field's label.
    if (!amount)
        throw UserError(catalogue::materialMessages::notNumber(QStringLiteral("المبلغ المدفوع")));
    if (!date.isValid()) throw UserError(payment_messages::dateMissing());
    const QString note = notes.trimmed();
    // size() counts the UTF-16 units of the trimmed note, so a note of exactly kPaymentNotesLimit
    // units passes.
    if (note.size() > kPaymentNotesLimit) throw UserError(payment_messages::notesTooLong());

    return writeTransaction(m_db, [&] {
        // The account's own kind, so the payment counts in that account and on the
        // right side of the cash box.
        const QVariant kind = m_db.scalar(
            QStringLiteral("SELECT Customer FROM Customer00 WHERE guid = ?"), {account});
        // A null result means there is no Customer00 row with this key (or its Customer is null);
        // the refusal is thrown before the insert.
        if (kind.isNull()) throw UserError(payment_messages::unknownAccount());
        QSqlQuery q = m_db.exec(
            QStringLiteral("INSERT INTO PayT00(pguid, amount, pdate, customer, userguid, notes) "
                           "VALUES(?, ?, ?, ?, ?, ?) RETURNING guid"),
            {account, *amount, date, kind.toInt(), user.guid, note});
        if (!q.next()) throw DbError(QStringLiteral("the new payment's key was not returned"));
        return Guid::fromText(q.value(0).toString());
    });
}

// Only a customer's figures go through roundHalfEven to 2 decimals; a supplier's are returned
// exactly as AccountBalances computed them.
PaymentFigures paymentFigures(Database& db, AccountKind kind, const Guid& account) {
    const AccountBalance b = AccountBalances(db).balance(kind, account);
    auto shown = [kind](double v) {
        return kind == AccountKind::Customer ? roundHalfEven(v, 2) : v;
    };
    // The balance fills `remaining`, in the order total, paid, remaining.
    return {shown(b.total), shown(b.paid), shown(b.balance)};
}

QList<Payment> PaymentStore::list(const Guid& account) {
    QList<Payment> out;
    // guid breaks ties, so payments of the same date keep a stable order between calls.
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT guid, pguid, customer, amount, pdate, notes, userguid "
                                 "FROM PayT00 WHERE pguid = ? ORDER BY pdate, guid"),
                  {account});
    while (q.next()) {
        Payment p;
        p.guid = Guid::fromText(q.value(0).toString());
        p.account = Guid::fromText(q.value(1).toString());
        p.customer = q.value(2).toInt();
        p.amount = q.value(3).toDouble();
        p.date = q.value(4).toDate();
        p.notes = q.value(5).toString().trimmed();
        p.user = Guid::fromText(q.value(6).toString());
        out << p;
    }
    return out;
}

// Two passes: every cell is parsed first, so a bad cell in any row refuses the batch before
// anything is written; only the changed rows then go to the database in one transaction.
int PaymentStore::correct(const QList<PaymentCorrection>& rows, const User& user) {
    checkAllowed(user);
    struct Change {
        int row;
        Guid guid;
        double amount;
        std::optional<double> loaded;
    };
    QList<Change> changes;
    for (int i = 0; i < rows.size(); ++i) {
        const PaymentCorrection& r = rows[i];
        const std::optional<double> amount = parseNumber(r.cell.trimmed());
        // A cell that parseNumber rejects refuses the whole batch and names its 1-based row.
        if (!amount) throw UserError(payment_messages::notNumberInRow(i + 1));
        // This is an exact double comparison: with a loaded amount of 25, the cell "25" is skipped
        // and "25.5" is kept. A row with no loaded amount is always written.
        if (r.loaded && *r.loaded == *amount) continue;
        changes << Change{i + 1, r.guid, *amount, r.loaded};
    }
    // Nothing changed: no transaction is opened and 0 is returned.
    if (changes.isEmpty()) return 0;
    writeTransaction(m_db, [&] {
        for (const Change& c : changes) {
            // When the loaded amount is known, the WHERE also requires the stored amount to still
            // equal it, so a payment altered since loading matches no row. Without it, only the
            // key is matched.
            QSqlQuery q =
                c.loaded ? m_db.exec(QStringLiteral("UPDATE PayT00 SET amount = ?, userguid = ? "
                                                    "WHERE guid = ? AND amount = ?"),
                                     {c.amount, user.guid, c.guid, *c.loaded})
                         : m_db.exec(QStringLiteral("UPDATE PayT00 SET amount = ?, userguid = ? "
                                                    "WHERE guid = ?"),
                                     {c.amount, user.guid, c.guid});
            // Zero rows means the payment was deleted or changed elsewhere. The throw comes from
            // inside the unit of work, which keeps the correction all or nothing.
            if (q.numRowsAffected() != 1)
                throw UserError(payment_messages::changedElsewhere(c.row));
        }
    });
    // Reached only when every change matched exactly one row, so this counts the payments actually
    // written.
    return int(changes.size());
}

void PaymentStore::remove(const Guid& payment, const User& user) {
    checkAllowed(user);
    QSqlQuery q = m_db.exec(QStringLiteral("DELETE FROM PayT00 WHERE guid = ?"), {payment});
    // Zero rows affected means the key was already gone, possibly deleted elsewhere.
    if (q.numRowsAffected() < 1) throw UserError(payment_messages::gone());
}

}  // namespace tavrix

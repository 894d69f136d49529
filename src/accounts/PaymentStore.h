#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "accounts/AccountBalance.h"
#include "core/Guid.h"

namespace tavrix {

class Database;
struct User;

// One payment of an account (a row of PayT00).
struct Payment {
    Guid guid;
    Guid account;      // pguid
    int customer = 0;  // the account's kind: 0 supplier, 1 customer
    double amount = 0;
    QDate date;
    QString notes;
    Guid user;
};

// One row of a correction: the payment, its amount as it was loaded (when known) and
// the text now in its cell.
struct PaymentCorrection {
    Guid guid;
    std::optional<double> loaded;
    QString cell;
};

// The messages of the payment window, shown exactly as they stand.
namespace payment_messages {
QString accountMissing();  // "ادخل اسم العميل"
QString amountMissing();   // "ادخل قيمة الدفعة"
QString chooseAccount();   // "حدد اسم العميل"
QString confirmDelete();   // "هل انت متأكد من حذف الدفعة؟"
QString unknownAccount();
QString notesTooLong();
QString dateMissing();
QString notNumberInRow(int row);
QString changedElsewhere(int row);
QString gone();
QString notAllowed();
}  // namespace payment_messages

// The payment window's three figures: "اجمالي المبالغ", "المبالغ المدفوعة" and
// "المبلغ المتبقي" (total, paid, balance), a customer's rounded to 2 decimals.
struct PaymentFigures {
    double total = 0;
    double paid = 0;
    double remaining = 0;
};
PaymentFigures paymentFigures(Database& db, AccountKind kind, const Guid& account);

// The longest note a payment keeps (the note edit's limit).
constexpr int kPaymentNotesLimit = 200;

// Payments of customer and supplier accounts. Every write is one unit of work and is
// refused (UserError, nothing written) when its input is wrong or the user lacks the
// payments flag.
class PaymentStore {
public:
    explicit PaymentStore(Database& db) : m_db(db) {}

    // Records a payment of `amountText` against the account and returns its key. The
    // payment's kind (PayT00.customer) is the account's own, whatever the window shows.
    Guid add(const Guid& account, const QString& amountText, const QDate& date,
             const QString& notes, const User& user);

    // The account's payments by date, then key.
    QList<Payment> list(const Guid& account);

    // Saves the amounts of the rows whose amount changed, all or nothing: an empty cell
    // is 0; a cell that is not a number, or a payment changed or deleted elsewhere
    // since it was loaded, refuses the whole correction naming its row (1 for the
    // first). Returns how many payments were written.
    int correct(const QList<PaymentCorrection>& rows, const User& user);

    // Deletes a payment; a key already gone is refused.
    void remove(const Guid& payment, const User& user);

private:
    Database& m_db;
};

}  // namespace tavrix

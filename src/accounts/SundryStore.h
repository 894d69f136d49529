#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/Guid.h"

namespace tavrix {

class Database;
struct User;

// A kind of sundry expense (a row of Sundres00).
struct SundryKind {
    Guid guid;  // none for a new kind
    int snum = 0;
    QString name;
};

// A sundry expense as stored (a row of Sundres_Pay00 with its kind's name).
struct SundryExpense {
    Guid guid;
    int snum = 0;
    Guid kind;  // sguid
    QString kindName;
    double amount = 0;
    QDate date;
    QString notes;
    Guid user;

    friend bool operator==(const SundryExpense&, const SundryExpense&) = default;
};

// A row of the expenses grid as edited. A row without a key, a kind and a name is an
// empty row and is left alone.
struct SundryExpenseRow {
    Guid guid;       // the saved expense the row stands for; none for a new one
    Guid kind;       // none when no kind was picked
    QString name;    // the kind's name as typed or picked
    QString amount;  // as typed: empty is 0
    QDate date;      // invalid: today
    QString notes;
    // The expense as it was shown before the edit; a saved row without it is compared
    // with the stored row only.
    std::optional<SundryExpense> was;
};

namespace sundry_messages {
QString kindsNotAllowed();
QString expensesNotAllowed();
QString kindNameMissing(int row);
QString kindGone(int row);
QString kindMissing(int row);
QString unknownKind(int row);
QString amountNotNumber(int row);
QString changedElsewhere(int row);
}  // namespace sundry_messages

// The kinds of sundry expense and the expenses themselves. Neither is ever deleted. Each
// save is one unit of work, whole or nothing, refused (UserError naming the row, 1 for
// the first) when a row is wrong or the user lacks the window's flag.
class SundryStore {
public:
    explicit SundryStore(Database& db) : m_db(db) {}

    // Every kind by number.
    QList<SundryKind> kinds();
    // Renames the saved kinds whose name changed and adds the rows without a key that
    // carry a name, numbered after the largest stored number. Returns how many rows
    // were written.
    int saveKinds(const QList<SundryKind>& rows, const User& user);

    // Every expense by number then date, with its kind's name.
    QList<SundryExpense> expenses();
    // Writes the saved rows that changed, refusing the whole save when a stored row no
    // longer equals what was shown, and inserts the new rows that have a kind (empty
    // amount 0, no date today), numbered after the largest stored number. A row with a
    // name but no kind is refused. Returns how many rows were written.
    int saveExpenses(const QList<SundryExpenseRow>& rows, const User& user,
                     const QDate& today = QDate::currentDate());

private:
    Database& m_db;
};

}  // namespace tavrix

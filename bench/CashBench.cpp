// The cash box and the sundry expenses on the benchmark shop: the cash-box flows of the
// last year and the balance (every document of the shop), then 10 000 sundry expenses
// written, listed as the expenses window lists them, and saved again as the window
// saves its whole grid with one row changed.
#include "accounts/CashBox.h"
#include "accounts/SundryStore.h"
#include "core/Database.h"
#include "core/Users.h"

#include <QElapsedTimer>

#include <cstdio>

namespace tavrix::bench {

namespace {
double elapsed(QElapsedTimer& t) {
    const double s = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    return s;
}
}  // namespace

void benchCash(Database& db, const QString& engine) {
    User user = UserStore(db).list().first();
    user.permissions = Permissions::all();
    const QDate today = QDate::currentDate();
    CashBox box(db);
    QElapsedTimer t;
    t.start();
    const CashFlows year = box.flows(today.addDays(-364), today);
    const double flowsS = elapsed(t);
    const double balance = box.balance(today);
    const double balanceS = elapsed(t);

    SundryStore sundries(db);
    sundries.saveKinds({{Guid(), 0, QStringLiteral("كهرباء")}, {Guid(), 0, QStringLiteral("نقل")}}, user);
    const QList<SundryKind> kinds = sundries.kinds();
    QList<SundryExpenseRow> rows;
    for (int i = 0; i < 10000; ++i) {
        SundryExpenseRow r;
        r.kind = kinds[i % 2].guid;
        r.name = kinds[i % 2].name;
        r.amount = QString::number(1 + i % 97);
        r.date = today.addDays(-(i % 365));
        rows << r;
    }
    t.restart();
    sundries.saveExpenses(rows, user);
    const double insertS = elapsed(t);
    const QList<SundryExpense> listed = sundries.expenses();
    const double listS = elapsed(t);
    QList<SundryExpenseRow> shown;
    shown.reserve(listed.size());
    for (const SundryExpense& e : listed) {
        SundryExpenseRow r;
        r.guid = e.guid;
        r.kind = e.kind;
        r.name = e.kindName;
        r.amount = QString::number(e.amount);
        r.date = e.date;
        r.notes = e.notes;
        r.was = e;
        shown << r;
    }
    shown[shown.size() / 2].amount = QStringLiteral("12345");
    t.restart();
    const int written = sundries.saveExpenses(shown, user);
    const double saveS = elapsed(t);

    std::printf("cash-bench engine=%s year_flows_s=%.3f balance_s=%.3f received=%.0f paid=%.0f balance=%.0f "
                "expenses=%d insert_10000_s=%.3f list_s=%.3f save_grid_s=%.3f written=%d\n",
                qPrintable(engine), flowsS, balanceS, year.received(), year.paid(), balance,
                int(listed.size()), insertS, listS, saveS, written);
    std::fflush(stdout);
}

}  // namespace tavrix::bench

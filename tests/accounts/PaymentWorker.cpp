// tavrix-payment-worker HOME SEED COUNT ACCOUNT...: one workstation of the payments
// concurrency test. COUNT times: adds a whole-number payment to one of the accounts and
// now and then corrects a payment of any workstation as it was loaded. Prints
// "added ACCOUNT AMOUNT", "corrected ACCOUNT DELTA", "stale" (a correction refused
// because another workstation got there first) or "refused MESSAGE".
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

#include "accounts/PaymentStore.h"
#include "core/Options.h"
#include "core/ProgramHome.h"
#include "core/Startup.h"
#include "core/UserError.h"
#include "core/Users.h"

using namespace tavrix;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: tavrix-payment-worker HOME SEED COUNT ACCOUNT...\n");
        return 2;
    }
    const ProgramHome home(args[1]);
    QRandomGenerator rng(args[2].toUInt());
    const int count = args[3].toInt();
    QList<Guid> accounts;
    for (const QString& g : args.mid(4)) accounts << Guid::fromText(g);

    StartupOptions options;
    options.connection = OptionsFile(home.optionsPath()).connectionSettings(home);
    options.bootScriptPath = bootScriptPath();
    auto db = openShopDatabase(options);
    const User user = UserStore(*db).list().value(0);
    PaymentStore store(*db);
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        const Guid account = accounts[rng.bounded(int(accounts.size()))];
        const int amount = 1 + rng.bounded(100);
        try {
            store.add(account, QString::number(amount), QDate(2026, 1, 1 + rng.bounded(28)),
                      QString(), user);
            out << "added " << account.text() << ' ' << amount << Qt::endl;
            if (rng.bounded(2)) {
                const Guid other = accounts[rng.bounded(int(accounts.size()))];
                const QList<Payment> list = store.list(other);
                if (list.isEmpty()) continue;
                const Payment& p = list[rng.bounded(int(list.size()))];
                const int now = 1 + rng.bounded(100);
                try {
                    store.correct({{p.guid, p.amount, QString::number(now)}}, user);
                    out << "corrected " << other.text() << ' ' << (now - p.amount) << Qt::endl;
                } catch (const UserError& e) {
                    if (e.message() != payment_messages::changedElsewhere(1)) throw;
                    out << "stale" << Qt::endl;
                }
            }
        } catch (const UserError& e) {
            out << "refused " << e.message() << Qt::endl;
        }
    }
    return 0;
}

// Scenes of the account windows: a few customers and suppliers with credit invoices and
// payments.
#include <QSqlQuery>
#include <QTabWidget>

#include "accounts/PaymentStore.h"
#include "core/Transaction.h"
#include "ui/accounts/TAcountPrint_Form.h"
#include "ui/accounts/TLaterBill_Form.h"
#include "ui/accounts/TPayForm.h"
#include "ui/core/WindowModes.h"
#include "ui/screens/Scenes.h"
#include "ui/widgets/LookupField.h"

namespace tavrix::ui::screens {

namespace {

// The first customer account written, along with its name, which the TPayForm scene opens its
// payment window on.
struct AccountShop {
    Guid customer;
    QString customerName;
};

// Takes the query by value, steps to its first row and reads column 0 as a Guid, which fits the
// single-row RETURNING inserts below.
Guid key(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// Writes the accounts once per session.
AccountShop& accountShop(Session& s) {
    // The static shop outlives each call, and its customer guid stays null until the first write,
    // so later calls return it without inserting again.
    static AccountShop shop;
    if (!shop.customer.isNull()) return shop;
    Database& db = *s.db;
    const User user = s.user.value_or(User{});
    // All accounts, documents, lines and payments are written inside one transaction.
    writeTransaction(db, [&] {
        const struct {
            int kind;
            const char* name;
            double opening;
        } accounts[] = {{1, "محلات الأمانة للتجارة", 250}, {1, "سامر الخطيب", 0},
                        {1, "مؤسسة النور", 1200.5},        {0, "شركة الشرق للمواد الغذائية", 0},
                        {0, "مستودعات الفجر", 3400},       {1, "رامي حداد", 0}};
        // n starts at 40 and rises by one per account, and it serves as both the text number and
        // nnum, so the first account is number 40, which the TAcountPrint_Form scene types in.
        int n = 40;
        for (const auto& a : accounts) {
            const Guid g = key(db.exec(
                QStringLiteral("INSERT INTO Customer00(Customer, cname, num, nnum, AmountTadoer) "
                               "VALUES(?, ?, ?, ?, ?) RETURNING guid"),
                {a.kind, QString::fromUtf8(a.name), QString::number(n), n, a.opening}));
            // Each account gets three documents. For n = 40 they are numbered 1020, 1021 and 1022
            // and dated 3, 9 and 15 February. Only d = 2 uses typepay 0, and only d = 1 has a
            // discount of 5.
            for (int d = 0; d < 3; ++d) {
                const Guid doc =
                    key(db.exec(QStringLiteral("INSERT INTO Au00(typef, num, cguid, ch, typepay, "
                                               "bdisc, pr, chdate, ordernum) "
                                               "VALUES(?, ?, ?, 1, ?, ?, 0, ?, ?) RETURNING guid"),
                                {a.kind, 900 + n * 3 + d, g, d == 2 ? 0 : 1, d == 1 ? 5 : 0,
                                 QDate(2026, 2, 3 + d * 6), QString::number(900 + n * 3 + d)}));
                // Each document gets one line with amount 2 + d and price 175.5 + n (215.5 for n =
                // 40), and only the first line carries a discount of 10.
                db.exec(QStringLiteral("INSERT INTO pu00(pguid, amount, price, bdisc, currval) "
                                       "VALUES(?, ?, ?, ?, 1)"),
                        {doc, 2 + d, 175.5 + n, d == 0 ? 10 : 0});
            }
            // Only the first kind-1 account in the list is kept, because the null check fails
            // after it.
            if (a.kind == 1 && shop.customer.isNull()) {
                shop.customer = g;
                shop.customerName = QString::fromUtf8(a.name);
            }
            // Kind-1 accounts get four payments (100, 175, 250 and 325 on 5, 9, 13 and 17
            // February), other kinds get one. Only the second payment carries a note.
            for (int p = 0; p < (a.kind == 1 ? 4 : 1); ++p)
                PaymentStore(db).add(g, QString::number(100 + p * 75), QDate(2026, 2, 5 + p * 4),
                                     p == 1 ? QStringLiteral("شيك رقم 4471") : QString(), user);
            ++n;
        }
    });
    return shop;
}

}  // namespace

void addAccountScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TPayForm"), [](Session& s) {
                          AccountShop& shop = accountShop(s);
                          WindowModes modes = WindowModes::forCommand(u"N38");
                          // These modes point the payment window at the shop's customer by guid
                          // and name.
                          modes.paymentCallMode = 1;
                          modes.paymentAccount = shop.customer;
                          modes.paymentAccountName = shop.customerName;
                          return std::make_unique<TPayForm>(s, modes);
                      }});
    scenes.push_back({QStringLiteral("TAcountPrint_Form"), [](Session& s) {
                          accountShop(s);
                          auto w = std::make_unique<TAcountPrint_Form>(
                              s, WindowModes::forCommand(u"N31"));
                          auto* name = w->findChild<LookupField*>(QStringLiteral("PName"));
                          // 40 is the number given to the first account above.
                          name->setText(QStringLiteral("40"));
                          return w;
                      }});
    // The page index selects the STRBayed tab: 0 gives the suppliers scene and 1 the customers
    // scene.
    for (int page : {0, 1})
        scenes.push_back(
            {page == 0 ? QStringLiteral("TLaterBill_Form_Suppliers")
                       : QStringLiteral("TLaterBill_Form_Customers"),
             [page](Session& s) {
                 accountShop(s);
                 auto w = std::make_unique<TLaterBill_Form>(s, WindowModes::forCommand(u"N32"));
                 w->findChild<QTabWidget*>(QStringLiteral("STRBayed"))->setCurrentIndex(page);
                 return w;
             }});
}

}  // namespace tavrix::ui::screens

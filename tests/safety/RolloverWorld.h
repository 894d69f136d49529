#pragma once

// The shop of the rollover tests: balances, payments, cash, stock with gifts, an order,
// an open and a delivered repair card; and the figures a rollover must carry.
#include "SafetyWorld.h"
#include "accounts/AccountBalance.h"
#include "accounts/BalanceRollover.h"
#include "accounts/CashBox.h"
#include "core/Numbers.h"
#include "core/Users.h"
#include "trading/StockQuantity.h"

#include <map>

namespace tavrix::test {

inline const QDate kDay(2021, 3, 3);

// The figures a rollover must carry: balances, cash, stock (with gifts).
struct Figures {
    std::map<Guid, double> balances;
    double cash = 0;
    std::map<std::pair<Guid, Guid>, double> stock;
    bool operator==(const Figures&) const = default;
};

inline Figures figures(Database& db) {
    Figures f;
    for (AccountKind kind : {AccountKind::Supplier, AccountKind::Customer}) {
        const auto all = AccountBalances(db).balancesOfKind(kind);
        for (auto it = all.cbegin(); it != all.cend(); ++it) f.balances[it.key()] = it.value().rounded();
    }
    CashBox box(db);
    const CashFlows flows = box.flows(cashBoxEpoch(), QDate(9999, 1, 1));
    f.cash = roundHalfEven(flows.received() - flows.paid() + box.allAdjustments().net, 3);
    StockFilter withGifts;
    withGifts.gifts = true;
    const auto q = StockQuantities(db).byMaterialAndDepot(withGifts);
    for (auto it = q.cbegin(); it != q.cend(); ++it) f.stock[it.key()] = it.value();
    return f;
}

struct RolloverWorld : InvoiceWorld {
    Guid owing = addCounterparty(db, 1, 2, QStringLiteral("زبون مدين"));
    Guid openCard, deliveredCard, order;
    User admin = UserStore(db).list().first();

    RolloverWorld() {
        fillShop(*this);  // cash purchase 4 x 7 + 10 x 5 + 2 x 30, cash sale 3 x 9, an order
        // The account owing 150: a credit sale of 150.
        InvoiceDraft credit = draft(DocumentKind::SalesInvoice, owing, d1, {line(m, 1, 10, 15)});
        credit.payment = 1;
        save(credit);
        // The customer of the payments: opening 100, a credit sale of 102.6, paid 50 and 20.
        db.exec(QStringLiteral("UPDATE Customer00 SET AmountTadoer = 100 WHERE guid = ?"), {customer});
        InvoiceDraft sale = draft(DocumentKind::SalesInvoice, customer, d2, {line(other, 1, 1, 102.6)});
        sale.payment = 1;
        save(sale);
        for (double paid : {50.0, 20.0})
            db.exec(QStringLiteral("INSERT INTO PayT00(pguid, customer, amount, pdate) VALUES(?, 1, ?, ?)"),
                    {customer, paid, kDay});
        // A cash sale dated after the rollover day and a cash adjustment.
        InvoiceDraft later = draft(DocumentKind::SalesInvoice, customer, d1, {line(m, 1, 1, 40)});
        later.date = kDay.addDays(30);
        save(later);
        db.exec(QStringLiteral("INSERT INTO UpBox00(DecOrInc, Amount, NowAmount, DateUp, Notes) VALUES(1, 12.5, 0, ?, '')"),
                {kDay});
        openCard = insertReturningGuid(db, QStringLiteral("INSERT INTO Conserving00(Num, WorkStat) VALUES(1, 1)"), {});
        deliveredCard = insertReturningGuid(db, QStringLiteral("INSERT INTO Conserving00(Num, WorkStat) VALUES(2, 3)"), {});
        for (const Guid& card : {openCard, deliveredCard}) {
            db.exec(QStringLiteral("INSERT INTO Charges00(pguid, amount) VALUES(?, 5)"), {card});
            db.exec(QStringLiteral("INSERT INTO ConvPart00(pguid, matguid, amount) VALUES(?, ?, 1)"), {card, m.guid});
        }
        order = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM Au00 WHERE ch = 0")).toString());
    }
    BalanceRollover rollover() { return BalanceRollover(db, shop.home().backupDir()); }
};


}  // namespace tavrix::test

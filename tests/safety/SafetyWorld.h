#pragma once

// A small shop with a few documents for the backup, check and repair tests.
#include "core/Schema.h"
#include "safety/DataCheck.h"
#include "trading/FailureTrigger.h"
#include "trading/InvoiceWorld.h"

#include <QSqlQuery>

namespace tavrix::test {

// Every row of the tables a restore or a repair must leave as they were.
inline QStringList shopRows(Database& db) {
    return tableRows(db, {QStringLiteral("SELECT guid, ordernum, num, typef, ch, cguid FROM Au00"),
                          QStringLiteral("SELECT guid, pguid, matguid, amount, geft FROM pu00"),
                          QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00"),
                          QStringLiteral("SELECT matguid, depguid, q1, q2, q3, gifts FROM StockSums00"),
                          QStringLiteral("SELECT guid, matnum FROM mat00")});
}

// A purchase of 10 + 2 boxes (22 base units of the first material) into the first
// depot, a sale of 3 out of it, and an order that moves nothing.
inline void fillShop(InvoiceWorld& w) {
    w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 10, 5), line(w.m, 2, 2, 30),
                                                                   line(w.other, 1, 4, 7, 1)}));
    w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 3, 9)}));
    w.save(draft(DocumentKind::SalesOrder, w.customer, w.d2, {line(w.other, 1, 50, 9)}));
}

inline bool allOk(Database& db, QString* why = nullptr) {
    for (const safety::CheckFinding& f : safety::checkData(db))
        if (!f.ok) {
            if (why) *why = f.invariant + QStringLiteral(": ") + f.example;
            return false;
        }
    return true;
}

}  // namespace tavrix::test

#pragma once

// One shop for the document tests: a material of units 1, 6 and 24 base units and a
// second one, two depots, a customer, a supplier and the first user.
#include "InvoiceFixture.h"
#include "support/TestShop.h"
#include "trading/DocumentKind.h"
#include "trading/InvoiceStore.h"

namespace tavrix::test {

struct InvoiceWorld {
    TestShop shop;
    Database& db = shop.db();
    InvoiceStore store{db};
    TestMaterial m = addMaterial(db, QStringLiteral("100"));
    TestMaterial other = addMaterial(db, QStringLiteral("200"));
    Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2);
    Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون"));
    Guid supplier = addCounterparty(db, 0, 1, QStringLiteral("مورد"));
    Guid user = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());

    Guid counterpartyFor(DocumentKind kind) const { return sideOf(kind) == 0 ? supplier : customer; }
    SavedInvoice save(const InvoiceDraft& d) { return store.save(d, user); }
    InvoiceDraft load(const Guid& g) { return store.load(g)->draft; }
};

}  // namespace tavrix::test

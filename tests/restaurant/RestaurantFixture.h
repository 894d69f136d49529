/*
 * Test fixture for restaurant food bills: Restaurant owns a TestShop, opens FoodBills on its
 * database, adds three dishes and two counterparties as members, then sets the table count to
 * twelve. addDish and foodLine build the inputs, and draft fills a bill header for the first
 * customer on a fixed date.
 */
#pragma once

// A small restaurant: twelve tables, three dishes with sale prices, two customers.
#include "../trading/InvoiceFixture.h"
#include "restaurant/FoodBills.h"
#include "support/TestShop.h"

#include <QSqlQuery>

namespace tavrix::test {

inline Guid addDish(Database& db, const QString& number, const QString& name, double salePrice) {
    MaterialSpec s;
    s.number = number;
    s.name = name;
    s.salp = salePrice;
    return addMaterial(db, s).guid;
}

inline restaurant::FoodBillLine foodLine(const Guid& dish, double amount, double price,
                                         const QString& notes = {}) {
    restaurant::FoodBillLine l;
    l.material = dish;
    l.amount = amount;
    l.price = price;
    l.notes = notes;
    return l;
}

// Members are initialized in declaration order: db comes from shop, then bills and the dishes use
// db. Moving any of them above shop would use a database not yet built.
struct Restaurant {
    TestShop shop;
    Database& db = shop.db();
    restaurant::FoodBills bills{db};
    Guid kebab = addDish(db, QStringLiteral("1"), QStringLiteral("كباب حلبي"), 3.5);
    Guid hummus = addDish(db, QStringLiteral("2"), QStringLiteral("حمص بطحينة"), 4);
    Guid tea = addDish(db, QStringLiteral("3"), QStringLiteral("شاي"), 1.25);
    Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون المطعم"));
    Guid other = addCounterparty(db, 1, 2, QStringLiteral("زبون آخر"));

    // The constructor body runs after all member initializers, so the table count is set after the
    // dishes and customers exist.
    Restaurant() { db.exec(QStringLiteral("UPDATE Option_Table SET NumTables = 12")); }

    // Only customer is ever set here, never other. A test that needs the second customer must
    // change d.customer itself.
    restaurant::FoodBillDraft draft(int table, QList<restaurant::FoodBillLine> lines, double discount = 0) const {
        restaurant::FoodBillDraft d;
        d.table = table;
        d.customer = customer;
        d.date = QDate(2026, 5, 4);
        d.discount = discount;
        d.lines = std::move(lines);
        return d;
    }
    int scalarInt(const QString& sql, const QVariantList& params = {}) {
        return db.scalar(sql, params).toInt();
    }
};

}  // namespace tavrix::test

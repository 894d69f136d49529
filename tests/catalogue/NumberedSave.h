#pragma once

// Saves a new catalogue entry of one table with a given number through its store,
// as the card of that table would.
#include "catalogue/Categories.h"
#include "catalogue/Counterparties.h"
#include "catalogue/DepotsCurrencies.h"
#include "catalogue/MaterialTree.h"
#include "catalogue/Materials.h"
#include "core/Database.h"

namespace tavrix::test {

// `table`: material, category, customer or depot; or tree, a new category placed at
// the top of the material tree, numbered by the program (`number` is not used).
inline Guid saveNumbered(Database& db, const QString& table, const QString& number) {
    const QString name = QStringLiteral("محطة ") + number;
    if (table == u"material") {
        catalogue::MaterialDraft d;
        d.number = number;
        d.name = name;
        d.category =
            Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM Category00")).toString());
        d.validity = QDate(2027, 5, 1);
        d.unitNames[0] = QStringLiteral("علبة");
        return catalogue::MaterialStore(db).save(d);
    }
    if (table == u"category") {
        catalogue::CategoryDraft d;
        d.number = number;
        d.name = name;
        return catalogue::CategoryStore(db).save(d);
    }
    if (table == u"tree")
        return catalogue::MaterialTreeStore(db).addCategory({Guid::zero(), 1, 1, 0});
    if (table == u"customer") {
        catalogue::CounterpartyDraft d;
        d.kind = catalogue::CounterpartyKind::Customer;
        d.number = number;
        d.name = name;
        return catalogue::CounterpartyStore(db).save(d);
    }
    catalogue::DepotDraft d;
    d.number = number;
    d.name = name;
    return catalogue::DepotStore(db).save(d);
}

}  // namespace tavrix::test

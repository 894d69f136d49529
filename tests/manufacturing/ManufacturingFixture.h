#pragma once

// A small shop for the manufacturing tests: the document world (materials with units
// of 1, 6 and 24 base units, two depots, the first user) and a bill of materials
// store over it.
#include "manufacturing/BillsOfMaterials.h"
#include "manufacturing/Conversions.h"
#include "trading/FailureTrigger.h"
#include "trading/InvoiceWorld.h"

namespace tavrix::test {

inline manufacturing::BomRow bomRow(int row, const Guid& material, const QString& quantity,
                                    const Guid& stored = {}) {
    return manufacturing::BomRow{row, material, quantity, stored};
}

// The definition as the window's grid holds it after a load: the k-th component in
// row k, with its stored key.
inline manufacturing::BomDraft asLoaded(const manufacturing::BomDefinition& d) {
    manufacturing::BomDraft draft;
    draft.material = d.material;
    draft.loaded = d.guid;
    int row = 0;
    for (const manufacturing::BomComponent& c : d.components)
        draft.rows << bomRow(++row, c.material, QString::number(c.amount), c.guid);
    return draft;
}

inline QStringList bomTables(Database& db) {
    return tableRows(db, {QStringLiteral("SELECT guid, num, matguid FROM BuildMat"),
                          QStringLiteral("SELECT guid, Masteguid, matguid, num, amount FROM SubBuildMat")});
}

inline QStringList conversionTables(Database& db) {
    return tableRows(db, {QStringLiteral("SELECT guid, num, ordernum, typef FROM Au00"),
                          QStringLiteral("SELECT guid, pguid, matguid, geft FROM pu00"),
                          QStringLiteral("SELECT guid, num, amount1, amount2 FROM Convert_Table"),
                          QStringLiteral("SELECT matguid, depguid, q1, gifts FROM StockSums00"),
                          QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00")});
}

}  // namespace tavrix::test

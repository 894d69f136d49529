#pragma once

#include "core/Guid.h"

#include <QList>
#include <QString>

namespace tavrix {

class Database;
struct CardDraft;

// The defaults the repair card can fill in: the parts and works of a fault
// (ConstConsPart00, ConstConsWork00) and the accessories of a device kind
// (ConstConsAdditional00). Counts, prices and wages are not part of them.
struct DefaultPart {
    Guid guid;  // the default row
    int num = 0;
    Guid material;
    QString name;
};
struct DefaultWork {
    Guid guid;
    int num = 0;
    Guid work;
    QString name;
};
struct DefaultAccessory {
    int num = 0;
    QString name;
};
struct FaultDefaultSet {
    QList<DefaultPart> parts;
    QList<DefaultWork> works;
    QList<DefaultAccessory> accessories;
};

// What "حفظ الاعدادات الافتراضية" replaced.
struct SavedDefaults {
    bool fault = false;        // the fault's parts and works (false: the card has no fault)
    bool accessories = false;  // the device's accessories (false: the card has no device)
};

class FaultDefaults {
public:
    explicit FaultDefaults(Database& db) : m_db(db) {}

    // Saves the card's lines as defaults in one unit of work: with a fault, its parts
    // (rows with a material) and works (rows with a work) replace the stored ones;
    // then the device's accessories (rows with a name) replace its stored ones. A key
    // whose row has gone is left out.
    SavedDefaults save(const CardDraft& card);

    // A fault's defaults with their names, by row number; a device's accessories when
    // a device is given.
    FaultDefaultSet read(const Guid& fault, const Guid& device = {});

    static QString noFault();        // "ادخل العطل ليتم حفظ اعداداته الافتراضية"
    static QString saveQuestion();   // "هل تريد حفظ الاعدادات الحالية كاعدادات افتراضية"

private:
    Database& m_db;
};

}  // namespace tavrix

#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "catalogue/Navigation.h"
#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// Customs status of a material (mat00.lbp): the index of the card's list.
enum class CustomsStatus { Duty = 0, Bonded = 1, Shrinkage = 2 };

// One barcode row of the material card's grid (Barcode00).
struct BarcodeLine {
    int row = 0;       // the grid row, 1 to 99; stored as num
    QString code;      // Barcode
    QString notes;     // Notes
    QString unitName;  // shown only: the name of the unit the barcode stands for
    Guid unit;         // UnitGuid; the zero key when none
    Guid guid;         // the saved row's key; null for a row not saved yet
};

// A material as the card shows it. Texts are kept as typed so that the save can
// check them in the card's order; a loaded material fills them from its row.
struct MaterialDraft {
    Guid guid;                                   // null for a new material
    QString loadedNumber;                        // the number the material was loaded with (MNUM)
    QString number;                              // matnum
    QString name;                                // matname
    Guid category;                               // catguid
    QString categoryName;                        // shown only
    QDate validity;                              // valdate
    QString manufacturingDays;                   // indper
    int customs = 0;                             // lbp
    QString maxLimit, minLimit, consumption;     // maxm, minm, consump
    std::array<QString, 3> unitNames;            // unit1..3
    std::array<Guid, 3> unitGuids;               // u1guid..u3guid (shown only)
    QString factor2, factor3;                    // fact2, fact3
    std::array<QString, 3> purchasePrices;       // price1..3
    std::array<QString, 3> halfWholesalePrices;  // priceH1..3
    std::array<QString, 3> retailPrices;         // salp, salp2, salp3
    int defaultUnit = 1;                         // CBVirt
    QList<BarcodeLine> barcodes;
};

// A unit of a material as document lines and barcodes refer to it.
struct MaterialUnit {
    int index = 1;  // 1, 2 or 3
    QString name;
    Guid guid;
    double purchasePrice = 0;
    double retailPrice = 0;
};

// The numeric sort key of a material number: its digits read in order as a whole
// number; 0 when there is none or they do not fit a 32-bit integer ("A-120" gives 120).
int numberKey(const QString& materialNumber);

// Materials and their barcodes: what the material card and the material tree read
// and write.
class MaterialStore {
public:
    explicit MaterialStore(Database& db) : m_db(db) {}

    // A new card: the next number (count of materials plus one), today's date,
    // unit 1 as default, duty, no barcodes.
    MaterialDraft newDraft();
    std::optional<MaterialDraft> load(const Guid& guid);
    // The number box: the text as a material code (number, then barcode).
    std::optional<MaterialDraft> loadByCode(const QString& code);
    std::optional<Guid> step(Step step, const MaterialDraft* current);

    // Checks the card in its order and writes the material and its barcode rows in
    // one unit of work. Throws UserError with the card's message when a check fails
    // (nothing written). Returns the material's key.
    Guid save(const MaterialDraft& draft);

    // The three units of a material (for the unit choice of a barcode or a line).
    QList<MaterialUnit> units(const Guid& material);
    // Deletes one saved barcode row at once.
    void deleteBarcode(const Guid& barcodeRow);

    // True when a document line (invoices, orders, transfers) names the material.
    bool isUsedOnDocuments(const Guid& material);
    // Deletes the material with its barcodes in one unit of work. A material that
    // stands on a document line, or that a bill of materials makes or uses, is refused
    // with a UserError: deleting it would leave those rows pointing at nothing.
    void remove(const Guid& material);

    // The name of a category (empty when there is none).
    QString categoryName(const Guid& category);

private:
    Database& m_db;
};

// The card's messages, shown exactly as they stand.
namespace materialMessages {
QString numberMissing();    // "ادخل باركود المادة"
QString nameMissing();      // "ادخل اسم المادة"
QString categoryMissing();  // "ادخل الصنف"
QString unit1Missing();     // "ادخل معلومات الوحدة الاساسية"
QString unit2Missing();     // "ادخل معلومات الوحدة الثانية"
QString factor2Missing();   // "ادخل عامل التحويل للوحدة الثانية"
QString unit3Missing();     // "ادخل معلومات الوحدة الثالثة"
QString factor3Missing();   // "ادخل عامل التحويل للوحدة الثالثة"
QString numberExists();     // "هذا الرقم موجود"
QString barcodeExists();    // "هذا الباركود موجود"
QString notWholeNumber(const QString& field);
QString notNumber(const QString& field);
QString usedOnDocuments(const QString& name);
QString usedInBillsOfMaterials(const QString& name);
}  // namespace materialMessages

}  // namespace catalogue
}  // namespace tavrix

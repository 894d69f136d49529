#pragma once

#include "catalogue/Navigation.h"
#include "core/Guid.h"
#include "core/UserError.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

class Database;

namespace manufacturing {

// A bill of materials: a manufactured material (BuildMat) and its components
// (SubBuildMat), each in a quantity of its base unit per unit of the manufactured
// material. This class is the one reader and writer of the two tables.

struct BomComponent {
    Guid guid;  // the stored component
    int num = 0;  // its grid row when it was first stored
    Guid material;
    QString materialName;
    double amount = 0;
};

struct BomDefinition {
    Guid guid;
    int num = 0;
    Guid material;
    QString materialName;
    QList<BomComponent> components;  // by num, then key
};

// One definition of the list (the invoice window's panel, the command line).
struct BomListEntry {
    Guid guid;
    int num = 0;
    Guid material;
    QString materialName;
    int components = 0;
};

// What q units of a manufactured material take of one component, in its base unit.
struct ComponentNeed {
    Guid material;
    double amount = 0;
};

// One grid row as the window leaves it: its row number (1 to 49), the component's
// material (null: an empty row), the quantity as typed (empty counts 0) and the stored
// component it was loaded from (null: none).
struct BomRow {
    int row = 0;
    Guid material;
    QString quantity;
    Guid stored;
};

// A definition to save: the manufactured material, the grid (the whole definition:
// a stored component left out or emptied is deleted) and the loaded definition, if any.
struct BomDraft {
    Guid material;
    QList<BomRow> rows;
    Guid loaded;
};

// A refusal of the save; the window shows some in its message box, one as the short
// message.
class BomCheckError : public UserError {
public:
    enum class Display { MessageBox, ShortMessage };
    BomCheckError(QString message, Display display) : UserError(std::move(message)), m_display(display) {}
    Display display() const { return m_display; }

private:
    Display m_display;
};

constexpr int kBomRows = 49;

class BillsOfMaterials {
public:
    explicit BillsOfMaterials(Database& db) : m_db(db) {}

    // Every definition, by num (ties by key), with its material's name.
    QList<BomListEntry> list();
    std::optional<BomDefinition> load(const Guid& definition);
    std::optional<BomDefinition> loadByMaterial(const Guid& material);
    // The definition a navigation button reaches from the loaded one (by num); nothing
    // when there is none.
    std::optional<Guid> step(catalogue::Step step, const std::optional<BomDefinition>& current);

    // The components q units of `material` take: q x amount of each, in its base unit,
    // rounded to three decimals, in the definition's order. Empty for a material that
    // is not manufactured.
    QList<ComponentNeed> componentsFor(const Guid& material, double quantity);
    bool isManufactured(const Guid& material);

    // Saves a definition in one unit of work and returns its key. Throws BomCheckError
    // for refused input (nothing written) and UserError with saveFailed() when the
    // database fails (nothing written).
    Guid save(const BomDraft& draft);

private:
    Guid write(const BomDraft& draft, const QList<std::pair<BomRow, double>>& rows);
    Database& m_db;
};

namespace bom_messages {
QString noMaterial();     // "ادخل اسم المادة المراد تصنيعها"
QString noComponent();    // "ادخل مادة جزئية واحدة على الاقل"
QString badQuantity(int row);  // "الكمية في السطر %1 غير صحيحة"
QString alreadyManufactured();  // "هذه المادة مصنعة مسبقا"
QString saveFailed();     // "حدث خطأ اثناء الحفظ ولم يحفظ شيء"
}  // namespace bom_messages

}  // namespace manufacturing
}  // namespace tavrix

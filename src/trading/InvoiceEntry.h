#pragma once

#include "core/Guid.h"
#include "trading/DocumentKind.h"
#include "trading/InvoiceLines.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrix {

class Database;

// A named entry a line cell can take (a depot, a currency, a unit).
struct CellChoice {
    QString name;
    Guid guid;
    QString number;
    double rate = 1;           // currencies
    double purchasePrice = 0;  // units
    double retailPrice = 0;    // units
};

// A button of the quick-access or manufactured-materials panel.
struct PanelButton {
    Guid guid;       // the material (quick access) or the manufactured material
    QString caption;
};

// A material's three prices of one level ("سعر الجملة", "نصف الجملة", "المفرق").
enum class PriceLevel { Wholesale, HalfWholesale, Retail };

// The line-entry options under the grid.
struct EntryOptions {
    bool barcode = true;   // "BarCode": the text is a material code
    bool sameLine = true;  // "العد في نفس السطر": a material already on a line counts there
};

// What typing a text into column 1 and Enter did.
struct EntryOutcome {
    enum Kind { NotFound, Entered, Counted, Several } kind = NotFound;
    int row = 0;                     // the line entered or counted
    QList<MaterialChoice> choices;   // Several: for the pick list
};

// What the invoice window reads from the catalogue while lines are entered, and the
// warnings it gives. Works on the window's lines but never saves them.
class InvoiceEntry {
public:
    InvoiceEntry(Database& db, DocumentKind kind);

    DocumentKind kind() const { return m_kind; }
    int priceSide() const { return priceSideOf(m_kind); }

    // Materials for the text of column 1: as a code (number, then barcode) or, without
    // "BarCode", every material whose name starts with it (at most 1000, by number).
    QList<MaterialChoice> findMaterials(const QString& text, bool byCode);
    std::optional<MaterialChoice> material(const Guid& guid);

    // Enter in column 1 of `row`: the text found one material, which went on the row
    // or was counted on its line; several, for the pick list; or none (the row is
    // emptied). This is the path of every barcode scan.
    EntryOutcome enterText(InvoiceLines& lines, int row, const EntryOptions& options);
    // A material chosen from the pick list (or from the material card) for `row`.
    EntryOutcome enterChoice(InvoiceLines& lines, int row, const MaterialChoice& choice,
                             const EntryOptions& options, double quantity = 1);
    // A quick-access material (or a component of a bill of materials) added on the
    // first empty row, or counted on its line; 0 when no row is left.
    int addMaterial(InvoiceLines& lines, const Guid& material, double quantity, bool sameLine);
    // A component of a bill of materials: its quantity is in the component's unit 1,
    // so it goes on a line in unit 1 at unit 1's price, and with `sameLine` it counts
    // only on a line of the material in unit 1. 0 when no row is left.
    int addComponent(InvoiceLines& lines, const Guid& material, double quantity, bool sameLine);

    // The three units of a material with their prices.
    QList<CellChoice> units(const Guid& material);
    QList<CellChoice> depots(const QString& text);
    QList<CellChoice> currencies(const QString& text);

    // The price of each line in the level chosen, by its unit; lines in a unit the
    // material does not have keep their price. Totals become quantity x price.
    void applyPriceLevel(InvoiceLines& lines, PriceLevel level);

    // Short messages when the material's computed stock quantity in the depot has left
    // its limits or is not above 0 (sales invoices). These three warnings wait for a
    // depot (the line's or the header's): with none they say nothing.
    QStringList stockWarnings(const Guid& material, const Guid& depot);
    // True when the computed stock quantity is less than the line's base quantity.
    bool notEnoughStock(const Guid& material, const Guid& unit, double quantity, const Guid& depot);
    // True when the purchase price of the line's unit is above its price.
    bool belowPurchasePrice(const Guid& material, const Guid& unit, double price);
    // The three flags of the depot's stock balance (0 without a row) against the
    // material's limits; a limit of 0 is unset.
    struct StockFlags {
        bool negative = false;      // the balance is 0 or less
        bool aboveMaximum = false;  // above a set maximum
        bool belowMinimum = false;  // not above the maximum, and below a set minimum
    };
    StockFlags stockFlags(const Guid& material, const Guid& depot);
    // The stock-limit message of the depot's stock balance, or empty: the first flag
    // that is set, in the order negative, above the maximum, below the minimum.
    QString stockLimitMessage(const Guid& material, const Guid& depot);
    // The warning after a material is entered on an order, or empty: on a sales order
    // "كمية المادة سالبة", else "كمية المادة انخفضت عن الحد الادنى"; on a purchase order
    // "كمية المادة تجاوزت الحد الاعلى".
    QString orderEntryMessage(const Guid& material, const Guid& depot);

    QList<PanelButton> quickAccessButtons();

    // The reference currency's rate (the currency of row 1), when there is one.
    std::optional<double> referenceRate();

private:
    Database& m_db;
    DocumentKind m_kind;
};

// The messages of line entry, as the user reads them.
namespace entry_messages {
QString aboveUpperLimit();      // "كميةالمادة تجاوزت الحدالاعلى"
QString belowLowerLimit();      // "كميةالمادة انخفضت عن الحد الادنى"
QString notAvailable();         // "الكمية غير موجودة"
QString notEnough();            // "لا توجد كميات كافية من المادة"
QString belowPurchase();        // "السعر اقل من سعر الشراء"
QString balanceNegative();      // "كمية المادة سالبة"
QString balanceAboveUpper();    // "كمية المادة تجاوزت الحد الاعلى"
QString balanceBelowLower();    // "كمية المادة انخفضت عن الحد الادنى"
}  // namespace entry_messages

}  // namespace tavrix

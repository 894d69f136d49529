#pragma once

#include "core/Guid.h"
#include "trading/InvoiceEntry.h"
#include "trading/InvoiceLines.h"

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace tavrix {
class Database;
}

namespace tavrix::ui {

class EditGrid;

// The invoice's line grid Str: the shared editable grid showing the invoice's lines,
// with the key handling of each column, the lookups of materials, units, depots and
// currencies, the date dialog, the right-click menu and the warnings. The lines
// themselves (InvoiceLines) are the truth; the grid's cells follow them.
class InvoiceGrid : public QObject {
    Q_OBJECT
public:
    InvoiceGrid(Database& db, DocumentKind kind, QWidget* parent);

    EditGrid* view() const { return m_view; }
    InvoiceLines& lines() { return m_lines; }
    InvoiceEntry& entry() { return m_entry; }

    EntryOptions options;
    // Sales invoices warn about stock only while the main window shows its alerts.
    bool alertsShown = false;
    // The header's depot, for lines without their own.
    std::function<Guid()> headerDepot;
    // The material card: a new material for a code that found none (its key, or
    // nothing when the card was left), and an existing one shown by its number.
    std::function<std::optional<Guid>(QWidget* parent, const QString& code)> createMaterial;
    std::function<void(QWidget* parent, const Guid& material, const QString& number)> showMaterial;

    void showValidityColumn(bool shown);
    // Empties every line; the cursor goes to row 1.
    void clear();
    void load(const QList<LoadedLine>& lines);

    // The bill total with the bill's discounts; nothing while a cell cannot be read.
    std::optional<double> billTotal(const QString& discountPercent, const QString& discountAmount);

    // Enter in column 1 of a row (line numbers from 1): the material lookup.
    void enterMaterial(int row);
    // A quick-access material or the components of a bill of materials.
    void addMaterial(const Guid& material, double quantity);
    // A component of a bill of materials, in its unit 1 (InvoiceEntry::addComponent).
    void addComponent(const Guid& material, double quantity);
    void applyPriceLevel(PriceLevel level);
    // Deleting a line after the confirmation.
    void deleteLine(int row);
    // The cursor on the first line of the material (row 1 when none), in column 1.
    void findMaterial(const Guid& material);

Q_SIGNALS:
    // Something that counts towards the bill total changed.
    void linesChanged();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void configure();
    void pushRows(int first, int last);
    void cellEdited(int row, int column);
    void showProblem(const UserError& e);
    bool enterQuantity(int row);
    bool enterPrice(int row);
    bool enterUnit(int row);
    bool enterDepot(int row);
    bool enterCurrency(int row);
    bool enterValidity(int row);
    bool notEnough(int row);
    void warnAboutStock(int row);
    void notify(const QString& message);
    void goTo(int row, int column);

    Database& m_db;
    DocumentKind m_kind;
    QWidget* m_parent;
    InvoiceLines m_lines;
    InvoiceEntry m_entry;
    EditGrid* m_view;
    bool m_pushing = false;
    QString m_pendingProblem;
};

}  // namespace tavrix::ui

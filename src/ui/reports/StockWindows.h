#pragma once

// The stock report windows: quantities per depot, stock per supplier, the reorder list.
#include "print/Report.h"
#include "ui/reports/ReportWindows.h"

#include <optional>

class QComboBox;

namespace tavrix::ui {

struct WindowModes;

// "كميات المواد": quantity and value of every material, depot by depot.
class TAmountsPrintForm : public ReportWindow {
    Q_OBJECT
public:
    TAmountsPrintForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    // The report the print command previews; nothing when it cannot be made.
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupField *m_depot, *m_material, *m_category;
};

// "Inventory By Supplier": the stock of the materials of each supplier.
class TInvetoryForm : public ReportWindow {
    Q_OBJECT
public:
    TInvetoryForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LookupField* m_supplier;
};

// The status box CBLB of the purchase reports: "duty", "Bonded", "ShrinKage" (all).
QComboBox* makeStatusBox(QWidget* parent);

// "Reinventory to reorder": materials whose maximum is at least their stock.
class TToOrderForm : public ReportWindow {
    Q_OBJECT
public:
    TToOrderForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    void showList();
    bool exportWorkbook();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_status;
    EditGrid* m_grid;
};

}  // namespace tavrix::ui

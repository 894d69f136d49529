#pragma once

// The purchase and sales windows: the cross table, the profit report, the yearly sales.
#include "print/Report.h"
#include "reports/TradeReports.h"
#include "ui/reports/ReportWindows.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace tavrix::ui {

struct WindowModes;

// "تقرير شامل بالمشتريات": quantities per material and supplier (reportMode 0) or
// customer (reportMode 1) over a period, in the grid STRGPrint.
class TPDay : public ReportWindow {
    Q_OBJECT
public:
    TPDay(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    void showTable();
    bool exportWorkbook();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTableOf(const reports::TradeCrossData& data);
    int m_mode;
    QComboBox* m_status;
    EditGrid* m_grid = nullptr;
    QVBoxLayout* m_gridHolder = nullptr;
    QWidget* m_body;
};

// "تقرير بالارباح": sales, their cost, expenses and profit of a period.
class TWininngs_Form : public ReportWindow {
    Q_OBJECT
public:
    TWininngs_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    std::optional<print::Report> report();
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
};

// "تقرير سنوي بالمبيعات": every material's sales in a depot per month of a year.
class TYearRepForm : public ReportWindow {
    Q_OBJECT
public:
    TYearRepForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    void showYear();
    bool exportWorkbook();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_year;
    LookupField* m_depot;
    EditGrid* m_grid;
};

}  // namespace tavrix::ui

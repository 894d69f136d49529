#pragma once

#include "print/Workbook.h"

#include <QDialog>

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
class LookupField;
struct WindowModes;

// "اسعار المواد": the price list of every category, printed ("طباعة") or filled into
// the export grid ("طباعة اكسل"). Its two lookup fields restrict nothing.
class TMat_Price : public QDialog {
    Q_OBJECT
public:
    TMat_Price(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void printList();
    void showGrid();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& m_session;
    LookupField* m_material;
    LookupField* m_category;
};

// The export grid of the price list, `STRGPrint`, with every row of the list;
// "Export To Excle" writes it to "PriceMat.xlsx" in the program home.
class TMatpriceExcel_form : public QDialog {
    Q_OBJECT
public:
    TMatpriceExcel_form(Session& session, const print::GridRows& grid, QWidget* parent = nullptr);

    EditGrid* grid() const { return m_grid; }
    bool exportWorkbook();

private:
    Session& m_session;
    EditGrid* m_grid;
};

}  // namespace tavrix::ui

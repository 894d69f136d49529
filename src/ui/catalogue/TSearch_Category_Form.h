#pragma once

#include <QDialog>

#include "catalogue/PriceSearch.h"

class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
struct WindowModes;

// "بحث حسب الاصناف والمواد": the prices of the materials whose category and name
// contain the typed texts; a double click opens the material card.
class TSearch_Category_Form : public QDialog {
    Q_OBJECT
public:
    TSearch_Category_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    EditGrid* results() const { return m_grid; }
    void search();
    void openRow(int row);

private:
    Session& m_session;
    QLineEdit* m_category;
    QLineEdit* m_material;
    EditGrid* m_grid;
    QList<catalogue::MaterialPriceRow> m_rows;
};

}  // namespace tavrix::ui

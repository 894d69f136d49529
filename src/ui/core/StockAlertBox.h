#pragma once

#include "ui/core/FloatingBox.h"

class QTableWidget;

namespace tavrix {
class Database;
}

namespace tavrix::ui {

// The stock alert box "Alerting": the materials whose computed stock quantity over
// every depot has left the limits of their cards. Grid columns: 0 the line number,
// 1 the alert text, 2 the material's key (hidden). The grid ends with one empty row.
class StockAlertBox : public FloatingBox {
    Q_OBJECT
public:
    StockAlertBox(Database& db, QWidget* parent = nullptr);

    void refresh();
    // Hides a visible box; shows and refreshes a hidden one.
    void toggle();

private:
    Database& m_db;
    QTableWidget* m_grid;
};

}  // namespace tavrix::ui

#pragma once

#include "core/Guid.h"
#include "ui/core/FloatingBox.h"

#include <QDate>

#include <optional>

class QComboBox;
class QDateEdit;
class QTableWidget;

namespace tavrix {
class Database;
}

namespace tavrix::ui {

// The maintenance alert box "تنبيهات": the open repair cards, filtered by state
// (CombSat) and by date received (FDate, empty for every date). Grid columns:
// 0 the row number, 1 card number, 2 customer, 3 date received, 4 state, 5 the
// card's key (hidden). A double click asks for that card to be opened.
class ConservingAlertBox : public FloatingBox {
    Q_OBJECT
public:
    ConservingAlertBox(Database& db, QWidget* parent = nullptr);

    // Every open card: state filter on its fourth item, no date.
    void listAllOpen();
    // Hides a visible box; shows a hidden one listing every open card.
    void toggle();

    std::optional<QDate> dateFilter() const;
    void clearDateFilter();

Q_SIGNALS:
    void cardRequested(const Guid& card);

private:
    void clearGrid();
    void list();  // by the state and date chosen now

    Database& m_db;
    QComboBox* m_state;
    QDateEdit* m_date;
    QTableWidget* m_grid;
};

}  // namespace tavrix::ui

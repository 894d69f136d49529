#pragma once

#include "restaurant/FoodBills.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class TouchButton;
struct WindowModes;

// The table map "استعراض الطاولات": a button per dining table, red and bold while the
// table has an open bill. A click opens the bill window on the table; a right click or
// a long press offers to close the table's account. The colours follow the bills of
// every workstation: after the bill window closes, on resizing and every few seconds.
class TTable_Form : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 5000;

    TTable_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    const QList<TouchButton*>& buttons() const { return m_buttons; }
    TouchButton* tableButton(int table) const;
    // The pop-up menu of a table ("اغلاق حساب الطاولة رقم  " k); the caller owns it.
    QMenu* tableMenu(int table);

public Q_SLOTS:
    // Builds a button per table 1..n (and for each table beyond with an open bill).
    void rebuild();
    // Colours every button by whether its table has an open bill.
    void recolour();
    void openTable(int table);
    void closeTable(int table);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void calculate();

    Session& m_session;
    restaurant::FoodBills m_bills;
    QScrollArea* m_area;
    QList<TouchButton*> m_buttons;
    QTimer m_refresh;
    QLineEdit* m_calc;
    QLabel* m_calcResult;
};

}  // namespace tavrix::ui

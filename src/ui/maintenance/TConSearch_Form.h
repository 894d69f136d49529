#pragma once

#include "maintenance/CardSearch.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;

// "بحث في بطاقات الصيانة": the five conditions of a card search ("بحث" opens the card
// window on the cards found, with navigation), and the quick search by a customer's
// name or mobile whose double click opens that card.
class TConSearch_Form : public QDialog {
    Q_OBJECT
public:
    TConSearch_Form(Session& session, QWidget* parent = nullptr);

    enum QuickColumn { kName = 0, kMobile, kDevice, kFault, kState, kCard };

    // Unticks every box, empties and disables the fields, state 2, dates today, no
    // quick search: the window as it shows.
    void reset();
    // "بحث": the checks, then the card window on the cards found. False when refused.
    bool search();
    // The boxes as the user left them.
    CardSearchBoxes boxes() const;
    void quickSearch(bool byMobile);
    // Opens the card of a quick-search row (nothing for the empty row).
    void openRow(int row);

private:
    void pickModel();
    void openCards(const CardFilter& filter);

    Session& m_session;
    QCheckBox* m_boxes[5];
    LookupField* m_customer;
    QComboBox* m_state;
    QDateEdit* m_from;
    QDateEdit* m_to;
    LookupField* m_model;
    QLineEdit* m_number;
    QLineEdit* m_quickName;
    QLineEdit* m_quickMobile;
    QTableWidget* m_grid;
};

}  // namespace tavrix::ui

#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

struct WindowModes;

// "زيادة / انقاص الصندوق": shows what the cash box holds and records money put into or
// taken out of it by hand.
class TUpBox_Form : public QDialog {
    Q_OBJECT
public:
    TUpBox_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // Records the adjustment; false when it was refused or failed (the message shown).
    bool save();

private:
    // The window as shown: "0" in both amounts, increase ticked, today, no notes, and
    // the box's balance.
    void reset();

    Session& m_session;
    QLabel* m_amount;
    QRadioButton* m_increase;
    QRadioButton* m_decrease;
    QLineEdit* m_inc;
    QLineEdit* m_dec;
    QDateEdit* m_date;
    QLineEdit* m_notes;
};

}  // namespace tavrix::ui

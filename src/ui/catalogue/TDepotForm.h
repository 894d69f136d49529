#pragma once

#include <QDialog>

#include "catalogue/DepotsCurrencies.h"

class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class NavigationBar;
struct WindowModes;

// The depot card "بطاقة مستودع".
class TDepotForm : public QDialog {
    Q_OBJECT
public:
    TDepotForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void newCard();
    void loadNumber(const QString& number);
    void save();

private:
    void display(const catalogue::DepotDraft& draft);
    void step(catalogue::Step step);

    Session& m_session;
    catalogue::DepotDraft m_draft;
    NavigationBar* m_nav;
    QLineEdit* m_guid;
    QLineEdit* m_loaded;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_notes;
};

}  // namespace tavrix::ui

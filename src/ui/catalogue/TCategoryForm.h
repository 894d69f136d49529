#pragma once

#include <QDialog>

#include "catalogue/Categories.h"

class QLineEdit;
class QPlainTextEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class NavigationBar;
struct WindowModes;

// The category card "بطاقة صنف": number, name and notes of one category. A category
// made here is not placed in the tree.
class TCategoryForm : public QDialog {
    Q_OBJECT
public:
    TCategoryForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    void newCard();
    void loadNumber(const QString& number);
    void save();

private:
    void display(const catalogue::CategoryDraft& draft);
    void step(catalogue::Step step);

    Session& m_session;
    catalogue::CategoryDraft m_draft;
    NavigationBar* m_nav;
    QLineEdit* m_guid;
    QLineEdit* m_loaded;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_notes;
};

}  // namespace tavrix::ui

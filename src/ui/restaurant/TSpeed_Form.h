#pragma once

#include "restaurant/QuickMenuButtons.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QMenu;
class QScrollArea;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class TBillFood_Form;
class TouchButton;
struct WindowModes;

// The quick menu "قائمة سريعة" of one button group: a click puts the button's dish on the
// bill window it was opened from (from the main window's quick-access setup: nowhere);
// a right click or a long press offers to delete that one button; "جديد" adds one.
class TSpeed_Form : public QDialog {
    Q_OBJECT
public:
    TSpeed_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    int group() const { return m_group; }
    const QList<TouchButton*>& buttons() const { return m_buttons; }
    // The pop-up menu of a button ("حذف   " and its caption); the caller owns it.
    QMenu* buttonMenu(int index);

public Q_SLOTS:
    void rebuild();
    void NewClick();  // "جديد": the button editor

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clicked(const restaurant::QuickButton& button);
    void deleteButton(const restaurant::QuickButton& button);

    Session& m_session;
    restaurant::QuickMenuButtons m_store;
    int m_group;
    QPointer<TBillFood_Form> m_bill;
    QCheckBox* m_sameLine;
    QScrollArea* m_area;
    QList<TouchButton*> m_buttons;
    QList<restaurant::QuickButton> m_shown;
};

}  // namespace tavrix::ui

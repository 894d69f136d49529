#pragma once

#include "catalogue/Lookups.h"
#include "core/Guid.h"

#include <QLineEdit>

#include <functional>

class QFrame;
class QPushButton;
class QTableWidget;

namespace tavrix::ui {

// A type-ahead field of the repair card: typing opens a list under the field, each
// change of the text (by the user) refills it from the lookup, Down moves into the
// list, Enter or a click picks a row (name into the field, key kept), a click elsewhere
// closes it. A red "جديد" under the list asks the window for a new entry. Any key typed
// clears the chosen key. The list is a panel of the window itself, so it is part of the
// window's picture.
class DropList : public QLineEdit {
    Q_OBJECT
public:
    // `shownColumns`: the row's name, then that many of its extra values (the mobile of
    // a customer, the long text of a fault).
    DropList(QWidget* window, const QString& objectName, const QString& guidObjectName,
             catalogue::Lookup lookup, int shownExtras = 0);

    Guid guid() const { return m_guid; }
    // Shows an entry chosen elsewhere (a loaded card, a new entry).
    void setChoice(const QString& text, const Guid& guid);
    void clearChoice();
    // Asked before the list opens for a key: false keeps it shut and drops the key (the
    // check shows its own message).
    void setOpenCheck(std::function<bool()> check) { m_check = std::move(check); }

    bool isListOpen() const;
    void openList();
    void closeList();
    // Refills the list from the text as it stands.
    void refill();
    QTableWidget* list() const { return m_list; }
    QPushButton* newButton() const { return m_new; }
    QFrame* panel() const { return m_panel; }

Q_SIGNALS:
    void picked(const catalogue::LookupRow& row);
    // The user typed: the key chosen before is gone.
    void keyCleared();
    void newRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void pickRow(int row);

    catalogue::Lookup m_lookup;
    int m_extras;
    Guid m_guid;
    QList<catalogue::LookupRow> m_rows;
    std::function<bool()> m_check;
    QLineEdit* m_guidEdit;
    QFrame* m_panel;
    QTableWidget* m_list;
    QPushButton* m_new;
};

}  // namespace tavrix::ui

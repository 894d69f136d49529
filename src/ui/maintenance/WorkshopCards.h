#pragma once

#include "core/Guid.h"
#include "maintenance/WorkshopCatalogue.h"
#include "ui/widgets/MessageBox.h"

#include <QDialog>

class QFormLayout;
class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class NavigationBar;

// The layout the workshop's three catalogue windows share: the number the program
// fills (not editable), the entry's fields, "حفظ", "جديد", "خروج" and the navigation
// bar that walks the entries in number order. Opening starts a new entry; a save
// shows the done notice and starts a new entry again.
class WorkshopCard : public QDialog {
    Q_OBJECT
public:
    void newEntry();
    void step(catalogue::Step step);
    void loadNumber(const QString& number);
    // Checks and saves as "حفظ" does; true when saved.
    bool save();
    Guid entryGuid() const { return m_guid; }

protected:
    WorkshopCard(Session& session, WorkshopEntry kind, const QString& objectName, const QString& title,
                 const QString& numberName, const QString& numberCaption, QWidget* parent);
    // Adds the buttons and the navigation under the fields, then starts a new entry.
    void finish();

    virtual void clearFields() = 0;
    virtual void showEntry(const Guid& guid) = 0;
    virtual SavedEntry saveEntry() = 0;  // throws UserError
    // What follows a save: a new entry.
    virtual void saved(const SavedEntry& entry);
    void setRefusalKind(MessageKind kind, unsigned buttons) {
        m_refusalKind = kind;
        m_refusalButtons = buttons;
    }

    Session& m_session;
    WorkshopCatalogue m_catalogue;
    WorkshopEntry m_kind;
    Guid m_guid;
    QFormLayout* m_form;
    QLineEdit* m_number;
    NavigationBar* m_nav = nullptr;

private:
    MessageKind m_refusalKind = MessageKind::Information;
    unsigned m_refusalButtons = MessageButton::Ok;
};

// "فني الصيانة": a technician of the workshop.
class TFane_Form : public WorkshopCard {
    Q_OBJECT
public:
    explicit TFane_Form(Session& session, QWidget* parent = nullptr);

protected:
    void clearFields() override;
    void showEntry(const Guid& guid) override;
    SavedEntry saveEntry() override;

private:
    QLineEdit* m_name;
    QLineEdit* m_mobile;
    QLineEdit* m_address;
    QLineEdit* m_notes;
};

// "اعمال الصيانة": a kind of work.
class TWork_Form : public WorkshopCard {
    Q_OBJECT
public:
    explicit TWork_Form(Session& session, QWidget* parent = nullptr);

protected:
    void clearFields() override;
    void showEntry(const Guid& guid) override;
    SavedEntry saveEntry() override;

private:
    QLineEdit* m_name;
    QLineEdit* m_notes;
    WorkshopWork m_loaded;
};

}  // namespace tavrix::ui

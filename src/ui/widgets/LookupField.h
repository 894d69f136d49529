#pragma once

#include <QLineEdit>
#include <functional>

#include "catalogue/Lookups.h"
#include "core/Guid.h"

class QAction;

namespace tavrix::ui {

// A lookup field: the name edit the user types into, with a pick button at its
// trailing side (at the left in a right-to-left window), and the key of the chosen
// entry as its value. Declared in one line:
//
//   m_sup = new LookupField(this, "TSupName", "SupGuid",
//                           catalogue::lookups::counterpartiesBySide(db, kind),
//                           catalogue::RowDisplay::NumberDashName,
//                           catalogue::RowDisplay::NumberUnderscoreName);
//
// Enter or the button runs the lookup on the trimmed text, with one of three outcomes:
// no entry clears name and key; one entry is shown (as `oneRow` says) and its key
// taken; several open the pick list, whose choice is shown as `picked` says, while
// leaving the list keeps what the field held. Any other key, and any edit by hand,
// clears the key, so a changed name is never saved with the key of an earlier choice.
//
// The key is the field's USER property, so the field also serves as a grid cell
// editor. The hidden GUID edit (`guidObject`) mirrors it for the window's tests.
class LookupField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString guid READ guidText WRITE setGuidText NOTIFY guidChanged USER true)
public:
    enum class Outcome { NoRow, OneRow, Picked, Left };

    LookupField(QWidget* parent, const QString& nameObject, const QString& guidObject = {},
                catalogue::Lookup lookup = {},
                catalogue::RowDisplay oneRow = catalogue::RowDisplay::Name,
                catalogue::RowDisplay picked = catalogue::RowDisplay::Name);

    void setLookup(catalogue::Lookup lookup) { m_lookup = std::move(lookup); }
    void setDisplays(catalogue::RowDisplay oneRow, catalogue::RowDisplay picked);
    // The button does this instead of the lookup (a field that picks from the tree).
    void setButtonAction(std::function<void()> action) { m_buttonAction = std::move(action); }
    // Whether Enter runs the lookup (default yes) and whether typing clears the key
    // (default yes); a few fields of the design look up by their button alone.
    void setEnterRunsLookup(bool on) { m_enterRunsLookup = on; }
    void setTypingClearsGuid(bool on) { m_typingClearsGuid = on; }

    Guid guid() const { return m_guid; }
    QString guidText() const { return m_guid.isNull() ? QString() : m_guid.text(); }
    void setGuidText(const QString& text);
    // Shows an entry chosen elsewhere.
    void setChoice(const QString& text, const Guid& guid);
    void clearChoice();

    QAction* button() const { return m_button; }
    // The magnifying glass of the pick button (also for other search boxes).
    static QIcon buttonIcon();
    QLineEdit* guidEdit() const { return m_guidEdit; }

    // Runs the lookup as Enter does and tells which outcome it had.
    Outcome runLookup();

Q_SIGNALS:
    void guidChanged(const QString& guid);
    // After a lookup that found one entry or after a choice from the pick list.
    void chosen(const catalogue::LookupRow& row);
    // After a lookup that found nothing.
    void cleared();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setGuid(const Guid& guid);
    void buttonPressed();

    catalogue::Lookup m_lookup;
    catalogue::RowDisplay m_oneRow;
    catalogue::RowDisplay m_picked;
    std::function<void()> m_buttonAction;
    bool m_enterRunsLookup = true;
    bool m_typingClearsGuid = true;
    Guid m_guid;
    QAction* m_button;
    QLineEdit* m_guidEdit;
};

}  // namespace tavrix::ui

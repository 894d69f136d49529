#pragma once

#include <QDialog>

#include <optional>

#include "catalogue/NumberedCards.h"
#include "core/Session.h"

class QLineEdit;

namespace tavrix::ui {

class NavigationBar;

// What a card of a number, a name and notes calls its controls and fields.
struct NumberNameCardNames {
    const char* window;
    QString title;
    const char* loadedNumber;  // the hidden number the record was loaded with
    const char* number;
    const char* name;
    const char* notes;
    QString numberCaption;
    QString nameCaption;
    const char* newButton;
    const char* saveButton;
    const char* exitButton;
};

// The layout and behaviour shared by the cards of a number, a name and notes (the
// category card and the depot card): navigation and number box, "جديد", "حفظ" with the
// done notice, "خروج". Each card names its controls and its kind of entry; the card
// opens on a new entry.
class NumberNameCard : public QDialog {
    Q_OBJECT
public:
    void newCard();
    void loadNumber(const QString& number);
    void save();

protected:
    NumberNameCard(Session& session, const NumberNameCardNames& names,
                   const catalogue::NumberedCardKind& kind, QWidget* parent);

private:
    catalogue::NumberedCardStore store() { return {*m_session.db, m_kind}; }
    void display(const catalogue::NumberedCardDraft& record);
    void step(catalogue::Step step);

    Session& m_session;
    const catalogue::NumberedCardKind& m_kind;
    catalogue::NumberedCardDraft m_record;
    NavigationBar* m_nav;
    QLineEdit* m_guid;
    QLineEdit* m_loaded;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_notes;
};

}  // namespace tavrix::ui

#pragma once

#include <QDialog>

#include <optional>

#include "catalogue/Navigation.h"
#include "core/Guid.h"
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
// done notice, "خروج". Each card names its controls and gives its store.
class NumberNameCard : public QDialog {
    Q_OBJECT
public:
    void newCard();
    void loadNumber(const QString& number);
    void save();

protected:
    // The fields every such card keeps.
    struct Record {
        Guid guid;  // null for a new record
        QString loadedNumber;
        QString number;
        QString name;
        QString notes;
    };

    NumberNameCard(Session& session, const NumberNameCardNames& names, QWidget* parent);
    Session& session() { return m_session; }

    virtual Record blank() = 0;
    virtual std::optional<Record> byNumber(const QString& number) = 0;
    virtual std::optional<Record> stepFrom(catalogue::Step step, const Record* current) = 0;
    // Checks and writes; throws UserError with the card's message.
    virtual void store(const Record& record) = 0;

private:
    void display(const Record& record);
    void step(catalogue::Step step);

    Session& m_session;
    Record m_record;
    NavigationBar* m_nav;
    QLineEdit* m_guid;
    QLineEdit* m_loaded;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_notes;
};

// A card over a store whose drafts carry guid, loadedNumber, number, name and notes.
template <class Store, class Draft>
class NumberNameCardOf : public NumberNameCard {
protected:
    using NumberNameCard::NumberNameCard;

    Record blank() override { return toRecord(Store(*session().db).newDraft()); }
    std::optional<Record> byNumber(const QString& number) override {
        if (const auto d = Store(*session().db).loadByNumber(number)) return toRecord(*d);
        return std::nullopt;
    }
    std::optional<Record> stepFrom(catalogue::Step step, const Record* current) override {
        Store store(*session().db);
        const Draft from = current ? toDraft(*current) : Draft{};
        const auto target = store.step(step, current ? &from : nullptr);
        if (!target) return std::nullopt;
        if (const auto d = store.load(*target)) return toRecord(*d);
        return std::nullopt;
    }
    void store(const Record& record) override { Store(*session().db).save(toDraft(record)); }

private:
    static Record toRecord(const Draft& d) { return {d.guid, d.loadedNumber, d.number, d.name, d.notes}; }
    static Draft toDraft(const Record& r) {
        Draft d;
        d.guid = r.guid;
        d.loadedNumber = r.loadedNumber;
        d.number = r.number;
        d.name = r.name;
        d.notes = r.notes;
        return d;
    }
};

}  // namespace tavrix::ui

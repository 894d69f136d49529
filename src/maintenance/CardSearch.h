#pragma once

#include "maintenance/CardFilter.h"
#include "maintenance/CardStore.h"

#include <QList>
#include <QString>

namespace tavrix {

class Database;

// The five boxes of the search window as the user left them.
struct CardSearchBoxes {
    bool byCustomer = false;  // CH1
    Guid customer;
    bool byState = false;  // CH2
    int state = 2;
    bool byDates = false;  // CH3: the delivery date
    QDate from, to;
    bool byModel = false;  // CH4
    Guid model;
    bool byNumber = false;  // CH5
    QString number;         // as typed
};

// A card found by the search.
struct FoundCard {
    int num = 0;
    Guid guid;
    Guid customer;
    QDate fromDate, deliveryDate;
    int workStat = 0;
};

// A row of the quick search: the card's customer, mobile, device, fault and state.
struct QuickHit {
    Guid card;
    QString customerName, mobile, device, fault, state;
};

// The card search: the filter of the five boxes, the cards it finds, and the quick
// search by a customer's name or mobile. Every value is bound.
class CardSearch {
public:
    explicit CardSearch(Database& db) : m_db(db) {}

    // The checks of "بحث" in the boxes' order, then the filter; throws UserError.
    static CardFilter filter(const CardSearchBoxes& boxes);
    // The list the card window walks for a filter.
    static CardList listOf(const CardFilter& filter);

    // The cards of a filter by number.
    QList<FoundCard> find(const CardFilter& filter);

    // Cards whose customer's name, or mobile, starts with the text (at most
    // kQuickLimit, by card number).
    QList<QuickHit> byName(const QString& text);
    QList<QuickHit> byMobile(const QString& text);
    static constexpr int kQuickLimit = 1000;

private:
    QList<QuickHit> quick(const QString& column, const QString& text);

    Database& m_db;
};

namespace search_messages {
QString noCustomer();  // "ادخل اسم الزبون"
QString noModel();     // "ادخل نوع القطعة"
QString noNumber();    // "ادخل رقم البطاقة"
}  // namespace search_messages

}  // namespace tavrix

#pragma once

#include "core/Guid.h"

#include <QDate>

#include <optional>

namespace tavrix {

// Which repair cards the card window walks through, in number order: every card when
// nothing is set, else the cards meeting every condition set. A plain value (no SQL),
// so the window modes can carry it; CardSearch turns it into the list's condition.
struct CardFilter {
    std::optional<Guid> card;      // one card
    std::optional<Guid> invoice;   // the card billed by an invoice
    std::optional<Guid> customer;  // GuidCoustomer
    std::optional<int> state;      // WorkStat
    std::optional<QDate> from, to; // the delivery date fdate, both days included
    std::optional<Guid> model;     // MatGuid
    std::optional<int> number;     // Num

    bool isEmpty() const {
        return !card && !invoice && !customer && !state && !from && !to && !model && !number;
    }
    static CardFilter oneCard(const Guid& guid) {
        CardFilter f;
        f.card = guid;
        return f;
    }
};

}  // namespace tavrix

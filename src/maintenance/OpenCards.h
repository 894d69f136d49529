#pragma once

#include "core/Guid.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

class Database;

// States of a repair card (Conserving00.WorkStat).
enum class CardState { Finished = 0, UnderRepair = 1, Waiting = 2, Delivered = 3 };

// The text of a card state as lists show it; empty for a value outside 0..3.
QString cardStateText(int workStat);

struct OpenCard {
    Guid guid;
    int num = 0;
    QString customerName;  // trimmed; empty when the customer is not found
    QDate fromDate;
    int workStat = 0;
    QString stateText;
};

// Which open cards to list: every state but delivered, or one of them; every date
// of receipt, or one.
struct OpenCardFilter {
    std::optional<CardState> state;  // Finished, UnderRepair or Waiting
    std::optional<QDate> fromDate;
};

// The open repair cards of the maintenance alert box: every card not yet delivered,
// by date received and number, with its customer's name.
class OpenCards {
public:
    explicit OpenCards(Database& db) : m_db(db) {}

    QList<OpenCard> list(const OpenCardFilter& filter = {});

private:
    Database& m_db;
};

}  // namespace tavrix

#pragma once

#include "core/Guid.h"

#include <QList>
#include <QString>

namespace tavrix {

class Database;

// One line of the stock alert box: a material whose computed stock quantity over
// every depot (gifts not counted) has left a limit set on its card.
struct StockAlert {
    enum class Limit { Above, Below };
    Guid material;
    QString name;      // trimmed material name
    Limit limit = Limit::Above;
    double quantity = 0;
    int bound = 0;     // the limit that was passed (maxm or minm)
    QString text;      // what the box shows: the name followed by the limit's words
};

// The materials outside their limits. A limit of 0 means no limit. A material can
// give two lines only when its lower limit lies above its upper one. Materials come
// in the order of their numbers.
class StockAlerts {
public:
    explicit StockAlerts(Database& db) : m_db(db) {}

    QList<StockAlert> list();

    static QString textFor(const QString& name, StockAlert::Limit limit);

private:
    Database& m_db;
};

}  // namespace tavrix

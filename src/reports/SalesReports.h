#pragma once

// Sales reports: the profit of a period and the yearly sales of a depot.
#include "core/Guid.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>

namespace tavrix {
class Database;
}

namespace tavrix::reports {

// The figures of the profit report ("تقرير بالارباح").
struct ProfitFigures {
    QDate from, to;
    double sales = 0;        // values of the invoices of the sale side
    double returns = 0;      // values of the sales returns
    double cost = 0;         // sold quantities at the average purchase cost
    double returnsCost = 0;  // returned quantities at the average purchase cost
    double expenses = 0;     // sundry expenses of the period
    double netSales() const { return sales - returns; }
    double netCost() const { return cost - returnsCost; }
    double profit = 0;       // round3(net sales - net cost - expenses)
};

class ProfitReport {
public:
    explicit ProfitReport(Database& db) : m_db(db) {}

    ProfitFigures compute(const QDate& from, const QDate& to);

    // The average purchase cost of each given material (every key is answered): the
    // value of all its purchase lines (opening stock, sales returns and transfer legs
    // aside; each line's converted value less its discount, to three decimals) over
    // their base quantity, to three decimals; its Price1 when it was never bought in one
    // of its units. Read from the kept purchase sums (reports/TradeSums.h).
    QHash<Guid, double> averageCosts(const QList<Guid>& materials);

    // Sold base quantities per material (round3), of the invoices of the sale side in
    // the period (opening stock and transfer legs aside): what the cost is taken of. A
    // material sold only outside the period may be listed with 0.
    QHash<Guid, double> soldQuantities(const QDate& from, const QDate& to);

private:
    Database& m_db;
};

// One material's row of the yearly grid.
struct YearlySalesRow {
    Guid material;
    QString number, name;
    std::array<double, 12> months{};
    double total = 0;
    double average = 0;  // total / 12 to three decimals
};

class YearlySalesReport {
public:
    explicit YearlySalesReport(Database& db) : m_db(db) {}
    // Every material (by mn) with its sold quantity in the depot in each month of the year.
    QList<YearlySalesRow> compute(int year, const Guid& depot);

private:
    Database& m_db;
};

}  // namespace tavrix::reports

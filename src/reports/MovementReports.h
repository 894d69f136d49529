#pragma once

// Movement reports: the lines of each depot, the stock card of one material (or of
// all), the most and least sold materials and the lots about to expire.
#include "core/Guid.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {
class Database;
}

namespace tavrix::reports {

// --- Movement per depot ("حركة المادة") ------------------------------------------

// The kind of a line in the depot movement.
enum class MovementKind { Opening, TransferFrom, TransferTo, Sale, Purchase };
QString movementKindText(MovementKind kind);

struct DepotMovementLine {
    QDate date;
    int docnum = 0;  // the document's internal number; -4 for a transfer leg (printed ".")
    Guid material;
    QString number, name;
    double quantity = 0;  // round3(amount) x the factor of the line's unit (0 for a foreign unit)
    double gift = 0;
    MovementKind kind = MovementKind::Sale;
};

struct DepotMovementGroup {
    Guid depot;
    QString name;
    QList<DepotMovementLine> lines;  // by date, document number, line row
    double sold = 0;    // amounts of lines taking goods out, as entered (their own units)
    double bought = 0;  // amounts of lines bringing goods in, as entered
};

struct DepotMovementFilter {
    QDate from, to;
    std::optional<Guid> depot, material;
};

class DepotMovementReport {
public:
    explicit DepotMovementReport(Database& db) : m_db(db) {}
    // Every depot (by number) or the chosen one, each also without lines.
    QList<DepotMovementGroup> compute(const DepotMovementFilter& filter);

private:
    Database& m_db;
};

// The invoice number as the movement reports print it: "." for a transfer leg.
QString documentNumberText(int docnum);

// --- Stock card and movement of all materials ------------------------------------

struct StockCardLine {
    QDate date;
    int docnum = 0;
    Guid material;
    QString number, name;
    bool sold = false;   // "Sold"; otherwise "Buying"
    double stock = 0;    // the material's stock at the line's date, all depots, no gifts
};

class StockCardReport {
public:
    explicit StockCardReport(Database& db) : m_db(db) {}
    // The lines of the period (opening stock not listed) by date, mn, document number
    // and line row; one material, or every material.
    QList<StockCardLine> compute(const QDate& from, const QDate& to,
                                 const std::optional<Guid>& material = std::nullopt);

private:
    Database& m_db;
};

// --- Most and least sold ---------------------------------------------------------

struct MostSoldRow {
    Guid material;
    QString name;
    double quantity = 0;  // sold base units, three decimals
};

class MostSoldReport {
public:
    explicit MostSoldReport(Database& db) : m_db(db) {}
    // The materials sold in the period (sales lines, transfer legs and opening stock
    // aside), by quantity, largest first (or smallest first).
    QList<MostSoldRow> compute(const QDate& from, const QDate& to, bool ascending = false);

private:
    Database& m_db;
};

// Sorts shown rows again (the window's two sort buttons); ties keep the name order.
void sortMostSold(QList<MostSoldRow>& rows, bool ascending);

// --- Expiring lots ("المواد المنتهية الصلاحية") -----------------------------------

struct ExpiringLot {
    Guid material;
    QString materialName;
    Guid depot;
    QString depotName;
    double quantity = 0;  // what is left of the lot after the sales
    QDate expiry;
    int docnum = 0;
};

class ExpiringLotsReport {
public:
    explicit ExpiringLotsReport(Database& db) : m_db(db) {}
    // The lots bought that expire within 60 days of `today` (past ones too) and are not
    // covered by the sales of their material and depot, oldest expiry taken first; by
    // material, depot and expiry.
    QList<ExpiringLot> compute(const QDate& today);

private:
    Database& m_db;
};

}  // namespace tavrix::reports

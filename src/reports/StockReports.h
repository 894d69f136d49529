#pragma once

// Stock reports: the quantities per depot, the stock at a date, the stock of the
// materials of each supplier and the reorder list. Each reads in one snapshot.
#include "core/Guid.h"
#include "reports/ReportLines.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace tavrix {
class Database;
}

namespace tavrix::reports {

// The customs status filter of the purchase reports: the index of the box CBLB.
enum class Status { Duty = 0, Bonded = 1, All = 2 };

// --- Quantities per depot ("كميات المواد") ---------------------------------------

struct StockQuantityFilter {
    std::optional<Guid> depot, material, category;  // none: every one
};

struct StockQuantityRow {
    Guid material;
    QString number, name;
    double quantity = 0;  // base units, gifts counted
    double value = 0;     // round3(quantity x round3(price1))
};

struct StockQuantityDepot {
    Guid depot;
    QString name;
    QList<StockQuantityRow> rows;  // every material of the selection, also at 0
};

struct StockQuantityData {
    QList<StockQuantityDepot> depots;  // none when the chosen depot does not exist
    double total = 0;                  // the sum of the printed values
};

class StockQuantityReport {
public:
    explicit StockQuantityReport(Database& db) : m_db(db) {}
    StockQuantityData compute(const StockQuantityFilter& filter);

private:
    Database& m_db;
};

// --- Stock at a date -------------------------------------------------------------

// The computed stock quantity over all depots without gifts, counting only lines dated
// up to a day (a line without a date never counts). It is the kept all-time sum less
// the lines dated after the day, so it costs the lines after the earliest day asked
// for, not the history; on the last day it equals the computed stock quantity.
class StockAtDate {
public:
    // Answers days from `earliestDay` on, for the given materials (empty: all). The
    // movement of materials (StockCardReport) asks in day order and works the same
    // figure out along its own pass over lineQuery's lines instead.
    StockAtDate(Database& db, const QDate& earliestDay, const QList<Guid>& materials = {});
    static LineQuery lineQuery(const QDate& earliestDay, const QList<Guid>& materials);

    double at(const Guid& material, const QDate& day) const;

    // A material's figures looked up once, for asking many days.
    struct Material {
        double base = 0;  // all lines less the undated ones
        const std::vector<std::pair<qint64, double>>* days = nullptr;
    };
    Material material(const Guid& material) const;
    double at(const Material& material, const QDate& day) const;

private:
    QDate m_earliest;
    QHash<Guid, double> m_kept;   // all lines, dated or not
    QHash<Guid, double> m_never;  // lines without a date
    // Per material (by its index): the days after the earliest day that have lines, in
    // order, each with the sum of the lines dated on it and after it.
    QHash<Guid, int> m_index;
    std::vector<std::vector<std::pair<qint64, double>>> m_after;
};

// --- Stock per supplier ("Inventory By Supplier") --------------------------------

struct SupplierStockRow {
    Guid material;
    QString number, name;
    int minm = 0, maxm = 0;
    double stock = 0;    // all depots, no gifts
    double reorder = 0;  // maxm - stock
    std::optional<double> period;  // stock / consump to 3 decimals; none when consump is 0
};

struct SupplierStockGroup {
    Guid supplier;
    QString name;
    QList<SupplierStockRow> rows;  // every material on any document of the supplier, once
};

class SupplierStockReport {
public:
    explicit SupplierStockReport(Database& db) : m_db(db) {}
    // One supplier, or all (by number); a key that is no supplier gives nothing.
    QList<SupplierStockGroup> compute(const std::optional<Guid>& supplier = std::nullopt);

private:
    Database& m_db;
};

// --- Reorder list ("Reinventory to reorder") -------------------------------------

struct ReorderRow {
    Guid material;
    QString number, name;
    double reorderQuantity = 0;  // maxm - stock
    int reorder = 0;             // minm
    double stock = 0;
};

class ReorderList {
public:
    explicit ReorderList(Database& db) : m_db(db) {}
    // The materials of the status whose maximum is at least their stock, by mn.
    QList<ReorderRow> compute(Status status);

private:
    Database& m_db;
};

}  // namespace tavrix::reports

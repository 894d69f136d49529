#pragma once

#include "core/Guid.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>

#include <map>
#include <utility>

namespace tavrix {
class Database;
}

namespace tavrix::safety {

// One invariant of the data as `check` reports it: how many things break it, and one
// of them named so a person can look.
struct CheckFinding {
    QString invariant;  // integrity, schema, stock-sums, stock-balances, orphan-lines
    bool ok = true;
    qint64 count = 0;
    QString example;
};

// How far the engine's own check goes on SQLite. Quick reads every page and every
// row (quick_check) and counts each index's entries against its table's rows; Full
// also looks every row up in each of its indexes (integrity_check), which costs
// several times as long on a large shop. PostgreSQL reads every table either way.
enum class IntegrityDepth { Quick, Full };

// Every invariant, read in one state of the database.
QList<CheckFinding> checkData(Database& db, IntegrityDepth depth = IntegrityDepth::Quick);

// The engine's own check: SQLite's quick_check or integrity_check; on PostgreSQL
// every table read to its end (a damaged page fails the read).
CheckFinding checkIntegrity(Database& db, IntegrityDepth depth);
// The schema version is this program's and every table of the boot script exists.
CheckFinding checkSchema(Database& db, int expectedVersion);
// StockSums00 equals its recomputation from the lines.
CheckFinding checkStockSums(Database& db);
// MaterialAmounts00 equals what the lines of the documents that adjust the stock
// balance make of it.
CheckFinding checkStockBalances(Database& db);
// Document lines whose header is gone.
CheckFinding checkOrphanLines(Database& db);

// The stock balance per material and depot as the lines make it: the signed base
// quantity (by the line's unit key; a unit that is none of the material's counts 0)
// plus gift, of every line of an invoice (ch 1) whose kind moves the balance: every
// kind but maintenance invoices, restaurant postings and material conversions.
std::map<std::pair<Guid, Guid>, double> stockBalancesFromLines(Database& db);

// The tables of the database as its catalog names them, and their row counts.
QStringList storedTables(Database& db);
QMap<QString, qint64> tableRowCounts(Database& db);

// Repairs, each one unit of work that reports what it changed.
struct NumberChange {
    Guid guid;
    int typef = 0;
    QString oldNumber, newNumber;
};
struct BalanceChange {
    Guid material, depot;
    double oldAmount = 0, newAmount = 0;
};
struct SchemaRepair {
    int fromVersion = 0;
    int toVersion = 0;
};

// The boot script and the pending migrations; harmless when nothing is missing.
SchemaRepair repairSchema(Database& db, const QString& bootScriptPath);
// Every document's shown number becomes its internal sequence number (transfer legs
// -4), under both sides' numbering locks.
QList<NumberChange> repairNumbers(Database& db);
// MaterialAmounts00 rewritten from the lines, then the kept sums recomputed.
QList<BalanceChange> repairStock(Database& db);

}  // namespace tavrix::safety

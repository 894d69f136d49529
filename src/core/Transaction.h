#pragma once

#include "core/Database.h"
#include "core/DbError.h"

#include <QRandomGenerator>
#include <QThread>

namespace tavrix {

// One unit of work: rolls back unless commit() was called, so a failure anywhere
// leaves the database as it was. Opened inside another unit, it becomes a savepoint
// of the outer one, so that the outer unit may go on when it fails.
class Transaction {
public:
    // How the units opened inside an outermost unit nest:
    //  - Savepoints: each is a savepoint of the outer one.
    //  - Shared: they share the outer unit without savepoints, for bulk writers (the demo
    //    shop) that keep or drop all their documents together. A savepoint costs a
    //    round trip to a server and, on SQLite, a copy of every page its unit changes;
    //    a nested unit that fails instead makes the outer one's commit fail (DbError),
    //    so it rolls back whole even when the failure was caught in between.
    // Only the outermost unit's choice counts.
    enum class Nesting { Savepoints, Shared };

    explicit Transaction(Database& db, Nesting nesting = Nesting::Savepoints);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    int m_level;
    bool m_shared = false;  // nested in a shared unit: no savepoint of its own
    bool m_done = false;
};

// A read that must see one state of the database throughout (a report computed with
// several statements): a read-only snapshot, ended when the object goes. Inside a unit
// of work it adds nothing: the unit already sees one state.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& m_db;
    bool m_open = false;
};

// Named locks, each held until the current write transaction ends. A save that asks
// "is this number still free?" and then writes takes one first, so that two
// workstations cannot both pass the check. On SQLite the write transaction already
// lets one writer at a time through, and nothing more is taken.
enum class LockClass : int {
    DocumentNumbers = 53001,   // key: the document side (0 or 1)
    CatalogueNumbers = 53002,  // key: a CatalogueTable
    TransferNumbers = 53003,   // key: 0 (the one sequence of depot transfers)
    SundryNumbers = 53013,     // key: 0 the sundry kinds, 1 the sundry expenses
    BillsOfMaterials = 53012,  // key: 0 (definitions of manufactured materials, their numbers)
    WorkshopNumbers = 53010,   // key: a WorkshopTable (repair cards, ...)
    FoodBills = 53011,         // key: 0 (every writer of food bills and quick-menu buttons)
};
enum class CatalogueTable : int { Materials = 1, Categories, Counterparties, Depots };
// The numbered tables of the repair workshop.
enum class WorkshopTable : int { Cards = 1 };

void holdTransactionLock(Database& db, LockClass lockClass, int key);
inline void holdTransactionLock(Database& db, CatalogueTable table) {
    holdTransactionLock(db, LockClass::CatalogueNumbers, int(table));
}
inline void holdTransactionLock(Database& db, WorkshopTable table) {
    holdTransactionLock(db, LockClass::WorkshopNumbers, int(table));
}

// Runs `work` in a unit of work and commits it. On PostgreSQL a serialization
// failure or deadlock rolls back and runs the whole unit again (a few times, after a
// short random pause); on SQLite the same for a writer that outlasted the busy timeout.
template <class Work>
auto writeTransaction(Database& db, Work&& work, Transaction::Nesting nesting = Transaction::Nesting::Savepoints)
    -> decltype(work()) {
    constexpr int kAttempts = 6;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db, nesting);
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                tx.commit();
                return;
            } else {
                auto result = work();
                tx.commit();
                return result;
            }
        } catch (const DbError& e) {
            if (db.transactionDepth() > 0 || attempt >= kAttempts || !db.dialect().isRetryable(e))
                throw;
            QThread::msleep(20 * attempt + QRandomGenerator::global()->bounded(50));
        }
    }
}

}  // namespace tavrix

#pragma once

#include "core/Database.h"
#include "core/DbError.h"

#include <QRandomGenerator>
#include <QThread>

namespace tavrix {

// One unit of work: rolls back unless commit() was called, so a failure anywhere
// leaves the database as it was. Opened inside another unit, it becomes a savepoint
// of the outer one.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    int m_level;
    bool m_done = false;
};

// Runs `work` in a unit of work and commits it. On PostgreSQL a serialization
// failure or deadlock rolls back and runs the whole unit again (a few times, after a
// short random pause); on SQLite the same for a writer that outlasted the busy timeout.
template <class Work>
auto writeTransaction(Database& db, Work&& work) -> decltype(work()) {
    constexpr int kAttempts = 6;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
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

#include "core/Transaction.h"

#include "core/DbError.h"

#include <QCoreApplication>

namespace tavrix {

Transaction::Transaction(Database& db, Nesting nesting) : m_db(db), m_level(db.transactionDepth()) {
    if (m_db.readOnly())
        throw DbError(QCoreApplication::translate(
            "Transaction", "قاعدة البيانات مفتوحة للقراءة فقط (ملف لا يمكن الكتابة عليه): لا يمكن الحفظ فيها"));
    if (m_level == 0) {
        m_db.execDirect(m_db.dialect().beginWrite());
        m_db.setSharedUnit(nesting == Nesting::Shared);
    } else if (m_db.sharedUnit()) {
        m_shared = true;
    } else {
        m_db.execDirect(QStringLiteral("SAVEPOINT tavrix_%1").arg(m_level));
    }
    m_db.setTransactionDepth(m_level + 1);
}

Transaction::~Transaction() {
    if (m_done) return;
    m_db.setTransactionDepth(m_level);
    if (m_shared) {
        // Its work stays in the outer unit, which must not commit it.
        m_db.markSharedUnitFailed();
        return;
    }
    // A failing rollback (a lost connection) must not escape a destructor;
    // the server rolls an abandoned transaction back by itself.
    try {
        if (m_level == 0) {
            m_db.setSharedUnit(false);
            m_db.execDirect(QStringLiteral("ROLLBACK"));
        } else {
            m_db.execDirect(QStringLiteral("ROLLBACK TO SAVEPOINT tavrix_%1").arg(m_level));
            m_db.execDirect(QStringLiteral("RELEASE SAVEPOINT tavrix_%1").arg(m_level));
        }
    } catch (const DbError&) {
    }
}

void Transaction::commit() {
    if (m_level == 0) {
        if (m_db.sharedUnitFailed())
            throw DbError(QCoreApplication::translate(
                "Transaction", "فشل جزء من العمل، فلم يحفظ شيء منه"));
        m_db.execDirect(QStringLiteral("COMMIT"));
        m_db.setSharedUnit(false);
    } else if (!m_shared) {
        m_db.execDirect(QStringLiteral("RELEASE SAVEPOINT tavrix_%1").arg(m_level));
    }
    m_done = true;
    m_db.setTransactionDepth(m_level);
}

ReadSnapshot::ReadSnapshot(Database& db) : m_db(db) {
    if (db.transactionDepth() > 0) return;
    // SQLite (WAL) keeps the snapshot of the first read until the transaction ends;
    // PostgreSQL keeps the first statement's snapshot in a repeatable-read one.
    m_db.execDirect(db.engine() == Engine::Postgresql
                        ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                        : QStringLiteral("BEGIN"));
    m_db.setTransactionDepth(1);
    m_open = true;
}

ReadSnapshot::~ReadSnapshot() {
    if (!m_open) return;
    m_db.setTransactionDepth(0);
    try {
        m_db.execDirect(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
    }
}

void holdTransactionLock(Database& db, LockClass lockClass, int key) {
    const QString sql = db.dialect().transactionLock();
    if (!sql.isEmpty()) db.keptScalar(sql, {int(lockClass), key});
}

}  // namespace tavrix

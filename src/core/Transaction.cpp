#include "core/Transaction.h"

#include "core/DbError.h"

#include <QCoreApplication>

namespace tavrix {

Transaction::Transaction(Database& db) : m_db(db), m_level(db.transactionDepth()) {
    if (m_db.readOnly())
        throw DbError(QCoreApplication::translate(
            "Transaction", "قاعدة البيانات مفتوحة للقراءة فقط (ملف لا يمكن الكتابة عليه): لا يمكن الحفظ فيها"));
    if (m_level == 0)
        m_db.execDirect(m_db.dialect().beginWrite());
    else
        m_db.execDirect(QStringLiteral("SAVEPOINT tavrix_%1").arg(m_level));
    m_db.setTransactionDepth(m_level + 1);
}

Transaction::~Transaction() {
    if (m_done) return;
    m_db.setTransactionDepth(m_level);
    // A failing rollback (a lost connection) must not escape a destructor;
    // the server rolls an abandoned transaction back by itself.
    try {
        if (m_level == 0) {
            m_db.execDirect(QStringLiteral("ROLLBACK"));
        } else {
            m_db.execDirect(QStringLiteral("ROLLBACK TO SAVEPOINT tavrix_%1").arg(m_level));
            m_db.execDirect(QStringLiteral("RELEASE SAVEPOINT tavrix_%1").arg(m_level));
        }
    } catch (const DbError&) {
    }
}

void Transaction::commit() {
    if (m_level == 0)
        m_db.execDirect(QStringLiteral("COMMIT"));
    else
        m_db.execDirect(QStringLiteral("RELEASE SAVEPOINT tavrix_%1").arg(m_level));
    m_done = true;
    m_db.setTransactionDepth(m_level);
}

void holdTransactionLock(Database& db, LockClass lockClass, int key) {
    const QString sql = db.dialect().transactionLock();
    if (!sql.isEmpty()) db.exec(sql, {int(lockClass), key});
}

}  // namespace tavrix

/*
 * Reads and writes the users table for sign-in, the user window's list and its saves. Reads select
 * guid, num, username and the permission columns from flagColumns, and readUser decodes that
 * order, so the two must change together. signIn only finds the matching key, then loads the full
 * row through find; save checks and hashes before its unit of work.
 */
#include "core/Users.h"

#include "core/Database.h"
#include "core/PasswordHash.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/UserError.h"

namespace tavrix {

namespace {

// Builds the permission column list in order, e.g. three permissions give "ch1,ch2,ch3"; reading,
// binding and inserting all use this same order.
QString flagColumns() {
    QStringList cols;
    for (int i = 1; i <= kPermissionCount; ++i) cols << QStringLiteral("ch%1").arg(i);
    return cols.join(u',');
}

const QString kSelectUser = QStringLiteral("SELECT guid, num, username, %1 FROM users");

User readUser(const QSqlQuery& q) {
    User u;
    u.guid = Guid::fromText(q.value(0).toString());
    u.num = q.value(1).toInt();
    u.username = q.value(2).toString().trimmed();
    // Permission i sits in column 2 + i, right after guid, num and username.
    for (int i = 1; i <= kPermissionCount; ++i) u.permissions.setFlag(i, q.value(2 + i).toInt());
    return u;
}

}  // namespace

std::optional<User> UserStore::signIn(const QString& username, const QString& password) {
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, password FROM users WHERE username = ? "
                                           "ORDER BY num"),
                            {username.trimmed()});
    // Stays null unless a stored hash verifies, so an unknown name and a wrong password both give
    // nullopt.
    Guid match;
    while (q.next()) {
        if (verifyPassword(q.value(1).toString(), password.trimmed())) {
            match = Guid::fromText(q.value(0).toString());
            break;
        }
    }
    if (match.isNull()) return std::nullopt;
    return find(match);
}

std::optional<User> UserStore::find(const Guid& guid) {
    QSqlQuery q = m_db.exec(kSelectUser.arg(flagColumns()) + QStringLiteral(" WHERE guid = ?"),
                            {guid});
    if (!q.next()) return std::nullopt;
    return readUser(q);
}

QList<User> UserStore::list() {
    QSqlQuery q = m_db.exec(kSelectUser.arg(flagColumns()) + QStringLiteral(" ORDER BY num"));
    QList<User> users;
    while (q.next()) users.append(readUser(q));
    return users;
}

bool UserStore::isEmpty() {
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt() == 0;
}

Guid UserStore::save(const UserDraft& draft) {
    const QString name = draft.username.trimmed();
    const QString password = draft.password.trimmed();
    if (name.isEmpty()) throw UserError(QCoreApplication::translate("UserStore", "ادخل اسم الحساب"));
    if (draft.guid.isNull() && password.isEmpty()) throw UserError(QCoreApplication::translate("UserStore", "ادخل كلمة المرور"));
    // Hash outside the transaction: Argon2id takes a noticeable moment.
    const QString hash = password.isEmpty() ? QString() : hashPassword(password);

    QVariantList flags;
    for (int i = 1; i <= kPermissionCount; ++i) flags << int(draft.permissions.flag(i));

    // Everything bound is rebuilt inside the lambda, and the captured inputs are not changed, so
    // when writeTransaction runs it again after a retryable failure it starts from the same
    // inputs.
    return writeTransaction(m_db, [&] {
        QStringList sets;
        for (int i = 1; i <= kPermissionCount; ++i) sets << QStringLiteral("ch%1 = ?").arg(i);
        if (!draft.guid.isNull()) {
            QVariantList params{name};
            QString sql = QStringLiteral("UPDATE users SET username = ?, ");
            if (!hash.isEmpty()) {
                sql += QStringLiteral("password = ?, ");
                params << hash;
            }
            sql += sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE guid = ?");
            // Parameters follow the text: name, the hash only when a password was typed, the
            // flags, then the key; an empty password leaves the stored hash as it is.
            m_db.exec(sql, params + flags + QVariantList{draft.guid});
            return draft.guid;
        }
        const int num = m_db.nextNumber(QStringLiteral("users"), QStringLiteral("num"));
        // One mark each for num, username and password, then one per permission.
        QStringList marks(kPermissionCount + 3, QStringLiteral("?"));
        QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO users(num, username, password, %1) "
                                               "VALUES(%2) RETURNING guid")
                                    .arg(flagColumns(), marks.join(u',')),
                                QVariantList{num, name, hash} + flags);
        q.next();
        return Guid::fromText(q.value(0).toString());
    });
}

}  // namespace tavrix

#pragma once

#include "core/Guid.h"
#include "core/Permissions.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrix {

class Database;

struct User {
    Guid guid;
    int num = 0;
    QString username;
    Permissions permissions;
};

// What the user window saves. An empty password keeps the stored one; a typed one
// replaces it. A new user must be given a password.
struct UserDraft {
    Guid guid;  // null for a new user
    QString username;
    QString password;
    Permissions permissions;
};

// The users table: sign-in, the list of the user window, saving.
class UserStore {
public:
    explicit UserStore(Database& db) : m_db(db) {}

    // Name compared without regard to case or trailing blanks; the password against
    // its stored hash. Several users of the same name: the first whose password fits.
    std::optional<User> signIn(const QString& username, const QString& password);

    std::optional<User> find(const Guid& guid);
    QList<User> list();  // in the order of the user window (num)
    bool isEmpty();

    // Inserts or updates in one unit of work; returns the user's key.
    // Throws UserError with the window's message for a missing name or
    // a new user without password.
    Guid save(const UserDraft& draft);

private:
    Database& m_db;
};

}  // namespace tavrix

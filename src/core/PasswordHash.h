#pragma once

#include <QString>

namespace tavrix {

// Passwords are kept only as libsodium Argon2id hash strings.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& hash, const QString& password);

}  // namespace tavrix

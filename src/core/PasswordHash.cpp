/*
 * Hashes and checks passwords in libsodium's Argon2id string format. Each hash string carries its
 * own salt and cost settings, so verifyPassword needs only the stored text and the typed password.
 * Both functions make sure libsodium is initialised before use.
 */
#include "core/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace tavrix {

namespace {
void ensureSodium() {
    // sodium_init runs once, on the first call. A failure is remembered, and every later call
    // throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

QString hashPassword(const QString& password) {
    ensureSodium();
    const QByteArray plain = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, plain.constData(), quint64(plain.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password) {
    ensureSodium();
    const QByteArray stored = hash.trimmed().toLatin1();
    // The stored string must fit in crypto_pwhash_STRBYTES together with its terminator. An empty
    // or oversize hash is refused without calling libsodium.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), plain.constData(),
                                    quint64(plain.size())) == 0;
}

}  // namespace tavrix

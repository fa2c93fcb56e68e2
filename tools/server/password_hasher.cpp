/*
 * Derives PBKDF2 keys from the UTF-8 password and checks them. hashPassword draws a new salt and
 * derives the digest. verifyPassword derives again with the stored salt and iteration count, then
 * compares the two in full.
 */
#include "password_hasher.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace tolvar::server {

namespace {
constexpr int SALT_BYTES = 16;
// Stored digests of another length fail the size check, so changing this locks out existing
// accounts.
constexpr int KEY_BYTES = 32;
} // namespace

QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, KEY_BYTES);
}

PasswordDigest hashPassword(const QString& password, int iterations) {
    PasswordDigest d;
    d.salt.resize(SALT_BYTES);
    QRandomGenerator::system()->generate(d.salt.begin(), d.salt.end());
    d.iterations = iterations;
    d.digest = derivePasswordKey(password, d.salt, iterations);
    return d;
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

bool verifyPassword(const QString& password, const PasswordDigest& stored) {
    // A default-constructed record has 0 iterations and no salt, so it matches no password.
    if (stored.iterations <= 0 || stored.salt.isEmpty() || stored.digest.isEmpty())
        return false;
    return constantTimeEquals(derivePasswordKey(password, stored.salt, stored.iterations),
                              stored.digest);
}

} // namespace tolvar::server

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tolvar::server {

// Passwords are kept only as PBKDF2-HMAC-SHA256 digests with a random salt
// per account; the iteration count is stored beside each digest so it can be
// raised without breaking old accounts (they are re-hashed at their next
// log-in).
struct PasswordDigest {
    QByteArray salt;
    int iterations = 0;
    QByteArray digest;
};

using KeyDeriver =
    std::function<QByteArray(const QString& password, const QByteArray& salt, int iterations)>;

QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, int iterations);
// An empty deriver means derivePasswordKey.
PasswordDigest hashPassword(const QString& password, int iterations, const KeyDeriver& derive = {});
bool verifyPassword(const QString& password, const PasswordDigest& stored,
                    const KeyDeriver& derive = {});
// Compares in time independent of where the two first differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

} // namespace tolvar::server

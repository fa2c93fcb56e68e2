#pragma once

#include <QByteArray>
#include <QString>

namespace tolvar::server {

// Passwords are kept only as PBKDF2-SHA256 digests with a random salt per
// account; the iteration count is stored beside each digest so it can be
// raised later without breaking old accounts.
struct PasswordDigest {
    QByteArray salt;
    int iterations = 0;
    QByteArray digest;
};

PasswordDigest hashPassword(const QString& password, int iterations);
QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, int iterations);
// Compares in time independent of where the two first differ.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);
bool verifyPassword(const QString& password, const PasswordDigest& stored);

} // namespace tolvar::server

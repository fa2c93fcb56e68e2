/*
 * Derives 32-byte keys from passwords with PBKDF2 and checks a password by deriving again with the
 * stored salt and iteration count. A deriver passed by the caller replaces the built-in one, and
 * the same derivation must serve hashing and verifying or the keys will not match. An empty array
 * stands for a failed derivation.
 */
#include "PasswordHasher.h"

#include <QRandomGenerator>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace tolvar::server {

namespace {
constexpr int SALT_BYTES = 16;
constexpr int KEY_BYTES = 32;
} // namespace

QByteArray derivePasswordKey(const QString& password, const QByteArray& salt, int iterations) {
    if (iterations <= 0)
        return {};
    const QByteArray secret = password.toUtf8();
    QByteArray key(KEY_BYTES, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     int(salt.size()), iterations, EVP_sha256(), KEY_BYTES,
                                     reinterpret_cast<unsigned char*>(key.data()));
    // Digests run on pool threads that can still be alive when the process
    // ends: free this thread's OpenSSL state now rather than leave it behind.
    OPENSSL_thread_stop();
    return ok == 1 ? key : QByteArray();
}

PasswordDigest hashPassword(const QString& password, int iterations, const KeyDeriver& derive) {
    PasswordDigest d;
    d.salt.resize(SALT_BYTES);
    QRandomGenerator::system()->generate(d.salt.begin(), d.salt.end());
    d.iterations = iterations;
    // A failed derivation is not reported separately: it leaves digest empty, which verifyPassword
    // refuses.
    d.digest = derive ? derive(password, d.salt, iterations)
                      : derivePasswordKey(password, d.salt, iterations);
    return d;
}

// CRYPTO_memcmp takes one length for both buffers, so the sizes must agree first.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool verifyPassword(const QString& password, const PasswordDigest& stored,
                    const KeyDeriver& derive) {
    if (stored.iterations <= 0 || stored.salt.isEmpty() || stored.digest.isEmpty())
        return false;
    const QByteArray key = derive ? derive(password, stored.salt, stored.iterations)
                                  : derivePasswordKey(password, stored.salt, stored.iterations);
    // Two empty arrays compare as equal, so an empty key is ruled out before the comparison.
    return !key.isEmpty() && constantTimeEquals(key, stored.digest);
}

} // namespace tolvar::server

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolvar::server {

// A certificate and its private key, both PEM.
struct PemPair {
    QByteArray certificate;
    QByteArray key;
};

// Makes an ECDSA P-256 key and a self-signed certificate for it, valid for
// the given host names and IP addresses (the first name is also the common
// name) for ten years. False, with the reason, when OpenSSL fails.
bool makeSelfSignedCertificate(const QStringList& hostNames, const QStringList& addresses,
                               PemPair* out, QString* error);

} // namespace tolvar::server

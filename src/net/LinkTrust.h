#pragma once

#include <QByteArray>
#include <QString>

namespace tolvar {

// What a TLS link asks of the client above it.
class LinkTrust {
public:
    virtual ~LinkTrust() = default;
    // The server's certificate is not vouched for by the system's
    // authorities: true to go on with it. Asked after the handshake and
    // before anything is sent. `sha256` is the certificate's digest.
    virtual bool TrustCertificate(const QString& host, quint16 port, const QByteArray& sha256) = 0;
    // A TLS connection failed (the handshake, or the certificate was not
    // trusted): the reason, for the debug window.
    virtual void SecureLinkFailed(const QString& reason) = 0;
};

} // namespace tolvar

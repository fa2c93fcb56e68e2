#pragma once

#include "TlsChannel.h"

#include <QSslCertificate>
#include <QString>

namespace tolvar::server {

// The self-signed pair a server makes in its data folder when no
// certificate is configured.
inline const QString SELF_SIGNED_CERTIFICATE_FILE = QStringLiteral("tls-certificate.pem");
inline const QString SELF_SIGNED_KEY_FILE = QStringLiteral("tls-key.pem");

// The TLS side of the server: its certificate and key, and the settings
// every TLS connection starts with (TlsChannel.h).
class TlsContext {
public:
    // With both files empty, the self-signed pair in dataDir is used, and
    // made on the first load when it is not there.
    TlsContext(QString certificateFile, QString keyFile, QString dataDir);

    // Reads the certificate and key again. On failure the ones in use stay
    // and false is returned with the reason.
    bool load(QString* error);
    bool isLoaded() const { return !certificate_.isNull(); }

    const TlsServerContext& context() const { return context_; }
    const QSslCertificate& certificate() const { return certificate_; }
    // Where the certificate was read from.
    QString certificateFile() const;

private:
    bool makeSelfSigned(QString* error) const;

    QString certificateFile_;
    QString keyFile_;
    QString dataDir_;
    QSslCertificate certificate_;
    TlsServerContext context_;
};

// The SHA-256 fingerprint as an operator publishes it: upper-case hex
// pairs joined by colons.
QString certificateFingerprint(const QSslCertificate& certificate);

} // namespace tolvar::server

/*
 * Decides whether a certificate is accepted for a host and port, keeping the accepted fingerprint
 * in the settings. TrustCertificate turns the digest into text and compares it with the stored
 * one; only when none is stored does it ask the user. SecureLinkFailed stands apart and just
 * passes a reason on.
 */
#include "CertificateTrust.h"

#include "ClientSettings.h"
#include "data/Ports.h"

namespace tolvar {

// This text is also what is stored and compared, so another separator or letter case would make
// fingerprints already stored mismatch. Bytes 0A FF give "0A:FF".
QString CertificateTrust::FingerprintText(const QByteArray& sha256) {
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}

QString CertificateTrust::QuestionText(const QString& host, quint16 port,
                                       const QString& fingerprint) {
    return QStringLiteral("The server %1:%2 shows a certificate that no certificate authority "
                          "vouches for. Its SHA-256 fingerprint is:\n\n%3\n\nIf it is the "
                          "fingerprint the server's operator published, you are talking to "
                          "that server. Trust this certificate and connect?")
        .arg(host)
        .arg(port)
        .arg(fingerprint);
}

QString CertificateTrust::ChangedText(const QString& host, quint16 port, const QString& trusted,
                                      const QString& offered) {
    return QStringLiteral("Warning: the certificate of %1:%2 is not the one you trusted, so "
                          "nothing was sent to it.\n\nTrusted SHA-256 fingerprint:\n%3\n\n"
                          "Fingerprint offered now:\n%4\n\nSomeone may be listening in on the "
                          "connection. If the server's operator confirms a new certificate, "
                          "forget the old one in Options and connect again.")
        .arg(host)
        .arg(port)
        .arg(trusted, offered);
}

bool CertificateTrust::TrustCertificate(const QString& host, quint16 port,
                                        const QByteArray& sha256) {
    const QString offered = FingerprintText(sha256);
    const QString trusted = settings_.TrustedFingerprint(host, port);
    if (!trusted.isEmpty()) {
        if (trusted == offered)
            return true;
        // A mismatch is refused without offering a choice, and the stored fingerprint stays as it
        // was.
        prompter_.Inform(ChangedText(host, port, trusted, offered), ApplicationTitle());
        return false;
    }
    if (!prompter_.Confirm(QuestionText(host, port, offered), ApplicationTitle()))
        return false;
    // Reached only after a yes: a refusal stores nothing, so the next attempt asks again.
    settings_.SetTrustedFingerprint(host, port, offered);
    settings_.Sync();
    return true;
}

void CertificateTrust::SecureLinkFailed(const QString& reason) {
    // With no debugLine_ set, the reason is dropped.
    if (debugLine_)
        debugLine_(reason);
}

} // namespace tolvar

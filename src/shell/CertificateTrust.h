#pragma once

#include "net/LinkTrust.h"

#include <functional>

namespace tolvar {

class ClientSettings;
class Prompter;

// Trust on first use for secure links. A certificate the system's
// authorities vouch for never reaches this; any other is shown by its
// fingerprint and trusted only when the player says so, and from then on
// only that certificate is taken for the host and port.
class CertificateTrust final : public LinkTrust {
public:
    CertificateTrust(ClientSettings& settings, Prompter& prompter,
                     std::function<void(const QString&)> debugLine)
        : settings_(settings), prompter_(prompter), debugLine_(std::move(debugLine)) {}

    bool TrustCertificate(const QString& host, quint16 port, const QByteArray& sha256) override;
    void SecureLinkFailed(const QString& reason) override;

    // "AB:CD:...": how servers publish their fingerprints.
    static QString FingerprintText(const QByteArray& sha256);
    static QString QuestionText(const QString& host, quint16 port, const QString& fingerprint);
    static QString ChangedText(const QString& host, quint16 port, const QString& trusted,
                               const QString& offered);

private:
    ClientSettings& settings_;
    Prompter& prompter_;
    std::function<void(const QString&)> debugLine_;
};

} // namespace tolvar

/*
 * Finds the server's certificate and key, checks that they fit together, and keeps the resulting
 * settings for new connections. The pair comes from the configured files or, when none are named,
 * from a self-signed pair in the data folder. A load runs in order: settle the paths, make the
 * pair if needed, read both files, parse the certificate, build the settings, and only then
 * replace what is in use.
 */
#include "TlsContext.h"

#include "PemCertificate.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QSaveFile>

namespace tolvar::server {

namespace {

bool readFile(const QString& path, QByteArray* out, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    *out = file.readAll();
    return true;
}

// Readable by the owner only, from before the first byte is written.
bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error) {
    // The bytes go to a temporary file that takes the place of path at commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

// Digest bytes 0a and ff become "0A:FF"; the full 32 bytes give 95 characters.
QString certificateFingerprint(const QSslCertificate& certificate) {
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

TlsContext::TlsContext(QString certificateFile, QString keyFile, QString dataDir)
    : certificateFile_(std::move(certificateFile)), keyFile_(std::move(keyFile)),
      dataDir_(std::move(dataDir)) {}

QString TlsContext::certificateFile() const {
    return certificateFile_.isEmpty() ? QDir(dataDir_).filePath(SELF_SIGNED_CERTIFICATE_FILE)
                                      : certificateFile_;
}

bool TlsContext::makeSelfSigned(QString* error) const {
    PemPair pair;
    const QString host = QHostInfo::localHostName();
    if (!makeSelfSignedCertificate({host}, {QStringLiteral("127.0.0.1")}, &pair, error))
        return false;
    // The key first: a certificate without its key is not left behind.
    return QDir().mkpath(dataDir_) &&
           writePrivateFile(QDir(dataDir_).filePath(SELF_SIGNED_KEY_FILE), pair.key, error) &&
           writePrivateFile(QDir(dataDir_).filePath(SELF_SIGNED_CERTIFICATE_FILE), pair.certificate,
                            error);
}

bool TlsContext::load(QString* error) {
    if (certificateFile_.isEmpty() != keyFile_.isEmpty()) {
        *error = QStringLiteral("tls_certificate and tls_key are set together or not at all");
        return false;
    }
    const bool selfSigned = certificateFile_.isEmpty();
    // A pair is made only when both files are absent, so a lone key or certificate is never
    // overwritten; reading the absent one then fails.
    const QString keyPath = selfSigned ? QDir(dataDir_).filePath(SELF_SIGNED_KEY_FILE) : keyFile_;
    const QString certificatePath = certificateFile();
    // Made once: later starts keep it, so its fingerprint stays the one
    // that was published.
    if (selfSigned && !QFile::exists(certificatePath) && !QFile::exists(keyPath) &&
        !makeSelfSigned(error))
        return false;

    PemPair pair;
    if (!readFile(certificatePath, &pair.certificate, error) ||
        !readFile(keyPath, &pair.key, error))
        return false;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(pair.certificate, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(certificatePath);
        return false;
    }
    QString why;
    // The reason completes a sentence, as in "a.pem: the key in k.pem does not belong to the
    // certificate".
    TlsServerContext context = makeTlsServerContext(pair, &why);
    if (!context) {
        *error = QStringLiteral("%1: the key in %2 %3").arg(certificatePath, keyPath, why);
        return false;
    }
    // Both members change together after the last step that can fail, so certificate() matches the
    // settings in context().
    context_ = std::move(context);
    certificate_ = chain.first();
    return true;
}

} // namespace tolvar::server

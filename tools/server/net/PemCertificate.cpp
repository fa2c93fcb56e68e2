/*
 * Builds a P-256 key and an X.509 certificate signed with that same key, all in memory, and hands
 * both back as PEM text. makeSelfSignedCertificate filters the names, fills in the certificate and
 * signs it last, because the signature covers the fields set before it. A step that fails puts its
 * reason in *error through openSslError and returns false, and the unique_ptr aliases free the
 * OpenSSL objects on each path out.
 */
#include "PemCertificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace tolvar::server {

namespace {

// The free function is a template argument, so the deleter itself stores nothing.
template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Number = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;
// BIO_free returns an int, but Deleter takes a function returning void; this wrapper drops the
// result.
void freeBio(BIO* b) {
    BIO_free(b);
}
using Bio = std::unique_ptr<BIO, Deleter<BIO, freeBio>>;

// Ten times 365: leap days are not added, so the certificate ends a few days short of ten calendar
// years.
constexpr int VALID_DAYS = 3650;

QString openSslError(const char* what) {
    // Takes the oldest queued error; the rest of the thread's queue is cleared below, so leftovers
    // are not reported as the reason for a later failure. An empty queue gives "unknown".
    const unsigned long code = ERR_get_error();
    char text[256] = {};
    if (code != 0)
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return QStringLiteral("cannot make a certificate (%1): %2")
        .arg(QLatin1String(what), code ? QString::fromLatin1(text) : QStringLiteral("unknown"));
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores its own copy, so the local extension is still freed here, and -1 appends it at the end.
bool addExtension(X509* certificate, int nid, const QByteArray& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.constData()));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// Only letters, digits, dots and hyphens: anything else would change the
// meaning of the extension text.
bool plainName(const QString& name) {
    if (name.isEmpty() || name.size() > 253)
        return false;
    // isLetterOrNumber also accepts letters such as é, hence the limit of 128, which keeps the
    // later toLatin1 lossless. A comma must not pass, as it would split one name into two entries.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-')
            return false;
    return true;
}

// The writer must return 1 on success. The bytes are copied into the result before the BIO that
// owns them is freed; an empty result means failure.
QByteArray pem(const std::function<int(BIO*)>& write) {
    const Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(size));
}

} // namespace

bool makeSelfSignedCertificate(const QStringList& hostNames, const QStringList& addresses,
                               PemPair* out, QString* error) {
    // Names that fail the check are left out without an error, so the certificate may cover fewer
    // names than were given.
    QStringList names;
    for (const QString& n : hostNames)
        if (plainName(n))
            names.append(n);
    QByteArray alternatives;
    // Entries are joined by commas: names a and b give "DNS:a,DNS:b".
    for (const QString& n : std::as_const(names))
        alternatives += (alternatives.isEmpty() ? "" : ",") + ("DNS:" + n.toLatin1());
    for (const QString& a : addresses)
        if (plainName(a) || a.contains(u':'))
            alternatives += (alternatives.isEmpty() ? "" : ",") + ("IP:" + a.toLatin1());

    const Key key(EVP_EC_gen("P-256"));
    if (!key) {
        *error = openSslError("key");
        return false;
    }
    const Certificate certificate(X509_new());
    const Number serial(BN_new());
    // Versions count from zero, so 2 means X.509 v3, which extensions require. The serial is up to
    // 127 random bits, which makes a repeat between two certificates very unlikely, and it is
    // written straight into the certificate's own field.
    if (!certificate || !serial || X509_set_version(certificate.get(), 2) != 1 ||
        BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get()))) {
        *error = openSslError("serial number");
        return false;
    }
    // An hour back, for clocks a little behind.
    if (!X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600) ||
        !X509_time_adj_ex(X509_getm_notAfter(certificate.get()), VALID_DAYS, 0, nullptr) ||
        X509_set_pubkey(certificate.get(), key.get()) != 1) {
        *error = openSslError("validity");
        return false;
    }
    const QByteArray commonName =
        names.isEmpty() ? QByteArrayLiteral("tolvar-server") : names.first().toLatin1();
    // This pointer belongs to the certificate and must not be freed; adding an entry edits the
    // certificate in place. The issuer is copied from it afterwards, so the two names match, as a
    // self-signed certificate needs.
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    if (X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.constData()),
                                   -1, -1, 0) != 1 ||
        X509_set_issuer_name(certificate.get(), subject) != 1) {
        *error = openSslError("name");
        return false;
    }
    // The key only signs during the handshake, so digitalSignature is enough. The alternative
    // names are added only when there are some, since an empty value is not a valid extension
    // text.
    if (!addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature") ||
        !addExtension(certificate.get(), NID_ext_key_usage, "serverAuth") ||
        (!alternatives.isEmpty() &&
         !addExtension(certificate.get(), NID_subject_alt_name, alternatives))) {
        *error = openSslError("extensions");
        return false;
    }
    // X509_sign returns the signature's size, not 1, so success is anything above zero.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) <= 0) {
        *error = openSslError("signature");
        return false;
    }
    out->certificate = pem([&](BIO* b) { return PEM_write_bio_X509(b, certificate.get()); });
    // The null cipher writes the key unencrypted: it loads without a passphrase, and keeping it
    // secret is up to the caller.
    out->key = pem([&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    // On failure one half of out may already be filled, so use it only when the result is true.
    if (out->certificate.isEmpty() || out->key.isEmpty()) {
        *error = openSslError("PEM");
        return false;
    }
    return true;
}

} // namespace tolvar::server

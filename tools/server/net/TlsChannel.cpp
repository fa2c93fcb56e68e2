/*
 * Builds the server's shared TLS settings from a PEM pair and runs each connection's TLS between
 * memory buffers, without touching a socket. Bytes from the peer go into in_, OpenSSL works on
 * them, and what it writes to out_ is drained into wire, which the caller sends even when the call
 * fails. Plaintext handed over before the handshake ends waits and is written as soon as it does.
 * An error or a closing alert sets closed_, after which data in either direction is discarded.
 */
#include "TlsChannel.h"

#include "PemCertificate.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace tolvar::server {

namespace {

// ECDHE only (forward secrecy) with AES-GCM or ChaCha20-Poly1305; TLS 1.3's
// own suites are all of that kind.
constexpr char CIPHERS[] = "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL:!eNULL";
// A TLS record carries at most 16 KiB of plaintext, so one SSL_read can take a whole record.
constexpr int READ_CHUNK = 16 * 1024;

// Reports the oldest queued error and empties the thread's queue, because SSL_get_error looks at
// that queue and would blame a later call for what is left in it.
QString openSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown error");
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

// The BIO reads the array in place, so bytes must outlive it.
Bio memory(const QByteArray& bytes) {
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

} // namespace

TlsServerContext makeTlsServerContext(const PemPair& pair, QString* error) {
    TlsServerContext context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context) {
        *error = QStringLiteral("cannot set up TLS: ") + openSslError();
        return nullptr;
    }
    SSL_CTX* c = context.get();
    SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
    SSL_CTX_set_options(c, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION |
                               SSL_OP_CIPHER_SERVER_PREFERENCE);
    // SSL_write may return after a single record, which the loop in writePlain allows for; idle
    // connections give their record buffers back.
    SSL_CTX_set_mode(c, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_RELEASE_BUFFERS);
    if (SSL_CTX_set_cipher_list(c, CIPHERS) != 1) {
        *error = QStringLiteral("cannot set the TLS ciphers: ") + openSslError();
        return nullptr;
    }
    // The leaf first, then its chain (an ACME client's fullchain.pem).
    const Bio certificates = memory(pair.certificate);
    X509* leaf = PEM_read_bio_X509(certificates.get(), nullptr, nullptr, nullptr);
    // The context takes its own reference, so the leaf is freed either way; freeing null does
    // nothing.
    const bool used = leaf && SSL_CTX_use_certificate(c, leaf) == 1;
    X509_free(leaf);
    if (!used) {
        *error = QStringLiteral("holds no PEM certificate");
        ERR_clear_error();
        return nullptr;
    }
    // On success the context owns the link, so it is freed here only when refused.
    while (X509* link = PEM_read_bio_X509(certificates.get(), nullptr, nullptr, nullptr))
        if (SSL_CTX_add0_chain_cert(c, link) != 1)
            X509_free(link);
    ERR_clear_error(); // the end of the file
    // OpenSSL's default callback would ask for a passphrase on the terminal and hold up the
    // server.
    const Bio keyText = memory(pair.key);
    // No passphrase callback: a key that asks for one is refused.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(
        keyText.get(), nullptr, [](char*, int, int, void*) { return 0; }, nullptr);
    if (!key) {
        *error = QStringLiteral("holds no PEM private key without a passphrase");
        ERR_clear_error();
        return nullptr;
    }
    const bool keyUsed = SSL_CTX_use_PrivateKey(c, key) == 1;
    EVP_PKEY_free(key);
    if (!keyUsed || SSL_CTX_check_private_key(c) != 1) {
        *error = QStringLiteral("does not belong to the certificate");
        ERR_clear_error();
        return nullptr;
    }
    return context;
}

TlsChannel::TlsChannel(TlsServerContext context) : context_(std::move(context)) {
    ssl_ = SSL_new(context_.get());
    in_ = BIO_new(BIO_s_mem());
    out_ = BIO_new(BIO_s_mem());
    // A null in_ is the sign of a failed set-up that later calls test; ssl_ may still be set, and
    // the destructor frees it.
    if (!ssl_ || !in_ || !out_) {
        BIO_free(in_);
        BIO_free(out_);
        in_ = out_ = nullptr;
        return;
    }
    // An empty memory BIO asks to be read again later, not for its end.
    BIO_set_mem_eof_return(in_, -1);
    SSL_set_bio(ssl_, in_, out_);
    SSL_set_accept_state(ssl_);
}

TlsChannel::~TlsChannel() {
    SSL_free(ssl_); // and both BIOs
}

bool TlsChannel::fail(const char* what) {
    if (error_.isEmpty())
        error_ = QStringLiteral("%1: %2").arg(QLatin1String(what), openSslError());
    closed_ = true;
    return false;
}

void TlsChannel::drain(QByteArray* wire) {
    char chunk[READ_CHUNK];
    int n = 0;
    while ((n = BIO_read(out_, chunk, sizeof chunk)) > 0)
        wire->append(chunk, n);
}

bool TlsChannel::fromPeer(const char* data, qsizetype size, QByteArray* plain, QByteArray* wire) {
    if (!ssl_ || !in_)
        return fail("no TLS state");
    if (closed_)
        return true;
    if (BIO_write(in_, data, int(size)) != int(size))
        return fail("buffer");
    if (!established_) {
        const int r = SSL_do_handshake(ssl_);
        // Asked before the buffers are touched: it reads their state.
        const int e = r == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, r);
        // Drained before the result is judged, so that a failed handshake's alert still gets into
        // wire.
        drain(wire);
        if (r != 1) {
            if (e == SSL_ERROR_WANT_READ)
                return true;
            return fail("handshake");
        }
        established_ = true;
        if (!waiting_.isEmpty() && !writePlain(std::exchange(waiting_, {}), wire))
            return false;
    }
    // The chunk that ended the handshake may already hold application data. Left in in_, it would
    // wait until the peer sent more.
    char chunk[READ_CHUNK];
    for (;;) {
        const int n = SSL_read(ssl_, chunk, sizeof chunk);
        if (n > 0) {
            plain->append(chunk, n);
            continue;
        }
        const int e = SSL_get_error(ssl_, n);
        drain(wire); // a TLS 1.3 key update, say, is answered
        if (e == SSL_ERROR_WANT_READ)
            return true;
        if (e == SSL_ERROR_ZERO_RETURN) { // the peer's closing alert
            closed_ = true;
            return true;
        }
        return fail("read");
    }
}

bool TlsChannel::writePlain(const QByteArray& plain, QByteArray* wire) {
    // With 40000 bytes, records of 16384, 16384 and 7232 bytes go out in three rounds. Empty input
    // never reaches SSL_write.
    qsizetype done = 0;
    while (done < plain.size()) {
        const int n = SSL_write(ssl_, plain.constData() + done, int(plain.size() - done));
        if (n <= 0)
            return fail("write");
        done += n;
    }
    drain(wire);
    return true;
}

bool TlsChannel::toPeer(const QByteArray& plain, QByteArray* wire) {
    if (!ssl_ || !in_)
        return fail("no TLS state");
    if (closed_)
        return true;
    if (!established_) {
        waiting_.append(plain);
        return true;
    }
    return writePlain(plain, wire);
}

void TlsChannel::close(QByteArray* wire) {
    if (!ssl_ || !in_ || !established_ || closed_)
        return;
    closed_ = true;
    // One call writes the closing alert; the peer's own alert is not waited for.
    SSL_shutdown(ssl_);
    drain(wire);
    ERR_clear_error();
}

} // namespace tolvar::server

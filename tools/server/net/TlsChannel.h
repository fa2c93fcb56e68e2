#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;
typedef struct bio_st BIO;

namespace tolvar::server {

struct PemPair;

// The settings every TLS connection of the server starts with: the
// certificate (with its chain) and key, TLS 1.2 or later, forward-secret
// AEAD ciphers only, no compression, no renegotiation. Shared: a
// connection keeps the one it started with after a reload.
using TlsServerContext = std::shared_ptr<SSL_CTX>;
TlsServerContext makeTlsServerContext(const PemPair& pair, QString* error);

// One connection's TLS, over bytes its session moves itself: the session
// keeps its one epoll watch and its own non-blocking send, and OpenSSL
// only turns bytes into bytes (memory BIOs).
class TlsChannel {
public:
    explicit TlsChannel(TlsServerContext context);
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Bytes from the peer: the plaintext they held is appended to plain,
    // what goes back (the handshake) to wire. False on a TLS error, whose
    // reason error() then gives.
    bool fromPeer(const char* data, qsizetype size, QByteArray* plain, QByteArray* wire);
    // Plaintext for the peer, as bytes for the socket. Before the handshake
    // is done it waits, and goes with the handshake's end.
    bool toPeer(const QByteArray& plain, QByteArray* wire);
    // The closing alert, once the handshake is done.
    void close(QByteArray* wire);

    bool established() const { return established_; }
    QString error() const { return error_; }

private:
    bool fail(const char* what);
    void drain(QByteArray* wire);
    bool writePlain(const QByteArray& plain, QByteArray* wire);

    TlsServerContext context_;
    SSL* ssl_ = nullptr;
    BIO* in_ = nullptr;  // the peer's bytes, for OpenSSL to read (owned by ssl_)
    BIO* out_ = nullptr; // OpenSSL's bytes, for the socket (owned by ssl_)
    QByteArray waiting_; // plaintext sent before the handshake ended
    bool established_ = false;
    bool closed_ = false;
    QString error_;
};

} // namespace tolvar::server

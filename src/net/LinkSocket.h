#pragma once

#include <QByteArray>
#include <QString>

namespace tolvar {

// What the socket tells the link.
class LinkSocketEvents {
public:
    virtual ~LinkSocketEvents() = default;
    // New bytes wait to be read.
    virtual void SocketReadyRead() = 0;
};

// The link's TCP socket. It lives in a module of its own, loaded on the
// first connect (LinkSocketModule.h): Qt Network and the libraries it pulls
// in would otherwise be loaded, relocated and initialised before the first
// window shows. Only plain virtual calls and Qt Core values cross between
// the program and the module, so neither needs symbols from the other.
class LinkSocket {
public:
    // Unverified: a TLS link through its handshake whose certificate the
    // system's authorities do not vouch for; it is Connected only once
    // TrustPeer() is called.
    enum class State { Unconnected, Connected, Busy, Unverified };

    virtual ~LinkSocket() = default;
    // Plain TCP, or TLS when `secure`.
    virtual void ConnectToHost(const QString& host, quint16 port, bool secure) = 0;
    // Busy: looking the host up, connecting, in the TLS handshake or closing.
    virtual State CurrentState() const = 0;
    // The SHA-256 digest of the peer's certificate; empty on a plain link.
    virtual QByteArray PeerCertificateDigest() const = 0;
    virtual void TrustPeer() = 0;
    // Why the last connection failed or closed, in the socket's words.
    virtual QString ErrorText() const = 0;
    virtual void Abort() = 0;
    virtual void Flush() = 0;
    virtual void DisconnectFromHost() = 0;
    virtual void Write(const QByteArray& bytes) = 0;
    virtual QByteArray ReadAll() = 0;
};

// The one function the module exports, under this name.
using CreateLinkSocketFunction = LinkSocket* (*)(LinkSocketEvents& events);
inline constexpr char CREATE_LINK_SOCKET_SYMBOL[] = "tolvar_create_link_socket";

} // namespace tolvar

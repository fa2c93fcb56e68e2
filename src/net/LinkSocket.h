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
    enum class State { Unconnected, Connected, Busy };

    virtual ~LinkSocket() = default;
    virtual void ConnectToHost(const QString& host, quint16 port) = 0;
    // Busy: looking the host up, connecting or closing.
    virtual State CurrentState() const = 0;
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

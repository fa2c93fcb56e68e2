#pragma once

#include "LinkSocket.h"
#include "LinkTrust.h"
#include "PacketDispatch.h"
#include "PacketSink.h"

#include "protocol/PacketCutter.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace tolvar {

class Clock;
struct GameState;

// What the link tells the client above it.
class LinkEvents {
public:
    virtual ~LinkEvents() = default;
    // Shows a status text and yields once (ShowStatus).
    virtual void ShowStatus(const QString& text) = 0;
    // A new connection is about to be made: nothing agreed on the last one
    // holds (the feature handshake starts afresh).
    virtual void ConnectionStarting() {}
};

// The one TCP connection to the game server. Bytes are cut into packets by a
// PacketCutter (protocol/) and handed, one at a time and in order, to the
// packet dispatch. The socket comes from the socket module, loaded on the
// first ConnectLink.
//
// readyRead only appends to the buffer and queues ReceiveLinkData: the socket
// does not signal readyRead again while a slot connected to it runs, and
// handlers run the frame loop and modal dialogs inside themselves. Queued,
// the dispatch goes on receiving from inside those nested loops.
class Link : public QObject, public PacketSink, private LinkSocketEvents {
    Q_OBJECT
public:
    inline static const QString DEFAULT_HOST = QStringLiteral("127.0.0.1");
    static constexpr quint16 DEFAULT_PORT = 9409;
    // How long ConnectLink waits for the connection, in milliseconds.
    static constexpr int CONNECT_WAIT_MS = 3500;

    Link(Clock& clock, LinkEvents& events, PacketDispatch& dispatch, QObject* parent = nullptr);
    ~Link() override;

    // Sets the server's address and port. False when the address is refused
    // by IsServerHost; the caller then tells the user
    // "<address> does not appear as a valid IP address!" and shuts down.
    // A secure link runs TLS under the packets.
    bool InitLink(const QString& host, quint16 port, bool secure = false);
    // Asked about certificates the system's authorities do not vouch for;
    // without one, a secure link takes only those they do.
    void SetTrust(LinkTrust* trust) { trust_ = trust; }
    static bool IsValidServerAddress(const QString& address);
    // What a server entry or --server may name: an address the check above
    // takes, or a host name of two or more labels ("play.example.org"),
    // which a certificate from a public authority names.
    static bool IsServerHost(const QString& host);

    // Makes sure the link is connected, waiting at most CONNECT_WAIT_MS while
    // the windows stay responsive. A new connection starts with an empty
    // inbound buffer. True when connected. False at once when the socket
    // module cannot be loaded; LinkFault() then says why.
    bool ConnectLink();
    // Empty unless the last ConnectLink could not load the socket module.
    const QString& LinkFault() const { return fault_; }
    // The socket module to load on the first connect (tests).
    void UseSocketModule(const QString& path) { socketModule_ = path; }
    bool IsLinkConnected() const;
    // Harmless when already closed.
    void CloseLink();
    // Sends one complete packet while connected, then yields once (without
    // receiving); drops it silently otherwise.
    void SendPacket(const QByteArray& packet) override;

    // Cuts and dispatches every complete packet of the inbound buffer.
    void ReceiveLinkData();

    // While one lives, received packets wait for the next turn of the event
    // loop. A yield inside a packet handler (a send, a status text) would
    // otherwise handle the next packet inside the current one, and a flood
    // of such packets would nest without end. Loops that run for a while
    // (the frame loop, a modal window) hold nothing and go on receiving.
    class ReceiveHold {
    public:
        explicit ReceiveHold(Link& link) : link_(link) { ++link_.holds_; }
        ~ReceiveHold() { --link_.holds_; }
        ReceiveHold(const ReceiveHold&) = delete;
        ReceiveHold& operator=(const ReceiveHold&) = delete;

    private:
        Link& link_;
    };
    QByteArrayView InboundBuffer() const { return cutter_.Pending(); }

    QString Host() const { return host_; }
    quint16 Port() const { return port_; }
    bool IsSecure() const { return secure_; }

private:
    void SocketReadyRead() override;
    // Before each packet is handed on: a handler may open an event loop of
    // its own (the game loop, a message box) and stay in it, and the socket
    // does not signal the bytes already received behind this packet again.
    // Their dispatch is queued, so that it runs inside that loop.
    void beforePacket() {
        if (cutter_.HasBytes() && !dispatchPosted_)
            postReceive();
    }
    void postReceive();
    bool IsSocketIn(LinkSocket::State state) const;

    Clock& clock_;
    QString socketModule_;
    QString fault_;
    std::unique_ptr<LinkSocket> socket_;
    PacketCutter cutter_;
    QString host_ = DEFAULT_HOST;
    quint16 port_ = DEFAULT_PORT;
    bool secure_ = false;
    LinkTrust* trust_ = nullptr;
    bool dispatchPosted_ = false;
    int holds_ = 0;
    LinkEvents& events_;
    PacketDispatch& dispatch_;
};

// True when that player slot holds a player (its name is not empty). False
// for a slot outside the player table.
bool IsPlayerPresent(const GameState& state, int index);

} // namespace tolvar

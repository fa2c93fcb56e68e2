#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

// A client on a plain socket, for tests and benchmarks: it writes raw wire
// text and reads back whole packets, so the caller sees exactly what a server
// sends. Packets are cut as they arrive, in whatever event loop runs, so a
// client or server in the same thread is never held up by the reading.
class ScriptedClient {
public:
    using Match = std::function<bool(const QByteArray& packet)>;

    // Connects to the server on the loopback address and waits for the
    // connection or its refusal, at most connectTimeoutMs (0: no wait). A
    // `from` address binds the local end: the loopback network has a whole
    // /8, so one machine can act as many peers.
    //
    // Unless `keepOffer`, the feature offer (packet 56) a server opens each
    // connection with is taken aside, so the client reads what a client
    // that ignores it, as the original one does, always read; offer() has it.
    explicit ScriptedClient(quint16 port, const QHostAddress& from = QHostAddress(),
                            int connectTimeoutMs = 5000, bool keepOffer = false);
    // Takes a socket that is already connected (a TLS one, say).
    explicit ScriptedClient(std::unique_ptr<QTcpSocket> connected, bool keepOffer = false);
    ScriptedClient(const ScriptedClient&) = delete;
    ScriptedClient& operator=(const ScriptedClient&) = delete;

    bool isConnected() const;
    void send(const QByteArray& raw);

    // The next packet, without its terminator; nothing after the timeout.
    std::optional<QByteArray> next(int timeoutMs = 5000);
    // Reads until a packet with this number arrives, within the timeout; the
    // packets before it are appended to skipped.
    std::optional<QByteArray> nextOf(int number, QByteArrayList* skipped = nullptr,
                                     int timeoutMs = 5000);
    // Reads until a packet satisfying match arrives, within the timeout.
    std::optional<QByteArray> nextMatching(const Match& match, int timeoutMs = 5000);
    // Without waiting or taking it: the first packet not yet read that
    // satisfies match.
    std::optional<QByteArray> peek(const Match& match) const;
    // Reads until this exact packet arrives; false when it does not.
    bool waitFor(const QByteArray& packet, int timeoutMs = 5000);
    // True when no packet arrives within the time.
    bool quietFor(int ms);
    // Reads and forgets everything until the link has been quiet a while.
    void drain(int quietMs = 50);
    // Without waiting: forgets every packet arrived so far; how many of them
    // had not been read.
    int forgetArrived();
    bool waitClosed(int timeoutMs = 5000);

    // The feature offer taken aside; empty before it came, or with keepOffer.
    const QByteArray& offer() const { return offer_; }

    // Every packet received since the last forgetArrived, read or not.
    const QByteArrayList& packets() const { return packets_; }
    QTcpSocket& socket() { return *socket_; }

private:
    void collect();

    QByteArray pending_;
    QByteArrayList packets_;
    qsizetype read_ = 0;
    bool keepOffer_ = false;
    bool firstPacket_ = true;
    QByteArray offer_;
    // Last, so that it goes first: its signals reach a whole object.
    std::unique_ptr<QTcpSocket> socket_;
};

// Runs the event loop for that long.
void runEventsFor(int ms);

// A client on a server that is still starting: it connects again and again
// until the server accepts, within the timeout, or until stopTrying holds (a
// server process that ended, say). Null when no connection was accepted.
std::unique_ptr<ScriptedClient> connectWhenListening(quint16 port, int timeoutMs = 20000,
                                                     const std::function<bool()>& stopTrying = {});

// 127.0.(n / 250 + 1).(n % 250 + 1): the n-th of the loopback addresses a
// peer can connect from.
QHostAddress loopbackAddress(int n);

// Splits a packet at the field separator.
QByteArrayList fieldsOf(const QByteArray& packet);
// The packet's number; -1 when it has none.
int packetNumber(const QByteArray& packet);

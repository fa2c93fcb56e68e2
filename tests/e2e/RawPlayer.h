#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpSocket>

#include <functional>
#include <optional>

namespace tolvar::testing {

// A second player on a plain socket: the test writes literal wire text and
// reads the server's packets as they come, through the same event loop the
// client runs in (so reading never holds the client up).
class RawPlayer {
public:
    using Match = std::function<bool(const QByteArray& packet)>;

    // Connects to the server on the loopback address, waiting at most 5 s.
    explicit RawPlayer(quint16 port);

    bool IsConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void Send(const QByteArray& raw);

    // Every packet received so far, each without its terminator.
    const QList<QByteArray>& packets() const { return packets_; }

    // The first packet after the last one taken that satisfies match, waiting
    // for it at most timeoutMs; the packets before it are passed over.
    std::optional<QByteArray> Next(const Match& match, int timeoutMs = 10000);
    // The same, for the first packet with this number.
    std::optional<QByteArray> NextOf(int number, int timeoutMs = 10000);
    // Without waiting: the first packet not yet taken that satisfies match.
    std::optional<QByteArray> Peek(const Match& match) const;

    static int NumberOf(const QByteArray& packet);

private:
    void OnReadyRead();

    QTcpSocket socket_;
    QByteArray pending_;
    QList<QByteArray> packets_;
    qsizetype taken_ = 0;
};

} // namespace tolvar::testing

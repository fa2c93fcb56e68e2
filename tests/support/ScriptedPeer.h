#pragma once

#include "EventWait.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace tolvar::testing {

// A stand-in game server on an ephemeral loopback port. It records every
// byte the client sends, cuts them into packets at code 2, and lets a test
// answer with literal wire text. One client at a time.
class ScriptedPeer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedPeer(QObject* parent = nullptr);

    quint16 port() const { return server_.serverPort(); }
    bool hasClient() const {
        return client_ && client_->state() == QAbstractSocket::ConnectedState;
    }

    // Every packet received so far, each without its terminator.
    const QList<QByteArray>& packets() const { return packets_; }
    const QByteArray& received() const { return received_; }
    void clearReceived();

    // Sends raw bytes (packets must carry their own code 2). With chunk > 0
    // the bytes go out in pieces of that size, each flushed on its own.
    void send(const QByteArray& bytes, int chunk = 0);
    void disconnectClient();

    // Runs the event loop until a packet satisfying `match` arrives (true),
    // or the timeout passes (false). Packets already received count.
    bool waitForPacket(const std::function<bool(const QByteArray&)>& match, int timeoutMs = 5000);
    bool waitForPacket(const QByteArray& exact, int timeoutMs = 5000);
    bool waitForClient(int timeoutMs = 5000);

    // Called for each packet as it arrives (after it is recorded).
    std::function<void(const QByteArray& packet)> onPacket;

private:
    void onNewConnection();
    void onReadyRead();

    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray received_;
    QByteArray pending_;
    QList<QByteArray> packets_;
};

// Builds one packet: number, fields each after code 1, then code 2.
QByteArray Packet(int number, const QList<QByteArray>& fields = {});

} // namespace tolvar::testing

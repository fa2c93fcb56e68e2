#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace tolvar::testing {

// A relay between the client and the server on a loopback port of its own:
// it passes every byte on unchanged, both ways, and keeps a copy, so the
// test can check exactly what the client wrote. Closing either side closes
// the other. One connection after another (the client reconnects after a
// quit).
class WireTap {
public:
    explicit WireTap(quint16 serverPort);
    ~WireTap();

    quint16 port() const { return listener_.serverPort(); }

    // The packets the client sent, and those the server sent it, each
    // without its terminator, over every connection so far.
    QList<QByteArray> ClientPackets() const { return Cut(fromClient_); }
    QList<QByteArray> ServerPackets() const { return Cut(fromServer_); }

private:
    struct Pair {
        QPointer<QTcpSocket> client;
        std::unique_ptr<QTcpSocket> server;
        QByteArray waiting; // client bytes before the server side connected
    };
    void OnNewConnection();
    static QList<QByteArray> Cut(const QByteArray& bytes);

    quint16 serverPort_;
    QTcpServer listener_;
    std::vector<std::unique_ptr<Pair>> pairs_;
    QByteArray fromClient_;
    QByteArray fromServer_;
};

} // namespace tolvar::testing

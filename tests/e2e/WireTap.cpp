/*
 * Relays bytes between client and server and records both directions. Each accepted client socket
 * gets a Pair with its own socket to the server, and signal handlers do all the copying, so data
 * moves only while the Qt event loop runs. The two recordings span all connections and are cut
 * into packets only when asked for.
 */
#include "WireTap.h"

namespace tolvar::testing {

WireTap::WireTap(quint16 serverPort) : serverPort_(serverPort) {
    listener_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&listener_, &QTcpServer::newConnection, &listener_,
                     [this] { OnNewConnection(); });
}

WireTap::~WireTap() {
    // The sockets are aborted while pairs_ still exists, because their disconnected handlers use
    // the Pair.
    listener_.close();
    for (auto& pair : pairs_) {
        if (pair->client)
            pair->client->abort();
        pair->server->abort();
    }
}

void WireTap::OnNewConnection() {
    // One signal can stand for several pending connections, so the queue is emptied.
    while (QTcpSocket* client = listener_.nextPendingConnection()) {
        auto pair = std::make_unique<Pair>();
        // The handlers keep this pointer. It stays valid when pairs_ grows, since each Pair is on
        // the heap and is not removed before the tap is destroyed.
        Pair* p = pair.get();
        p->client = client;
        p->server = std::make_unique<QTcpSocket>();
        QTcpSocket* server = p->server.get();

        QObject::connect(client, &QTcpSocket::readyRead, server, [this, p, client, server] {
            const QByteArray bytes = client->readAll();
            fromClient_ += bytes;
            // The server socket connects asynchronously. Earlier client bytes collect in waiting
            // and go out first on connecting, which keeps their order.
            if (server->state() == QAbstractSocket::ConnectedState)
                server->write(bytes);
            else
                p->waiting += bytes;
        });
        QObject::connect(server, &QTcpSocket::connected, server, [p, server] {
            server->write(p->waiting);
            p->waiting.clear();
        });
        QObject::connect(server, &QTcpSocket::readyRead, server, [this, p, server] {
            const QByteArray bytes = server->readAll();
            fromServer_ += bytes;
            if (p->client)
                p->client->write(bytes);
        });
        // Either side going closes the other once what it sent is passed on.
        QObject::connect(client, &QTcpSocket::disconnected, server, [server] {
            if (server->state() == QAbstractSocket::ConnectedState)
                server->disconnectFromHost();
            else
                server->abort();
        });
        QObject::connect(server, &QTcpSocket::disconnected, client, [p] {
            if (p->client)
                p->client->disconnectFromHost();
        });
        server->connectToHost(QHostAddress::LocalHost, serverPort_);
        pairs_.push_back(std::move(pair));
    }
}

QList<QByteArray> WireTap::Cut(const QByteArray& bytes) {
    QList<QByteArray> packets;
    qsizetype start = 0;
    // "a\x02b\x02c" gives "a" and "b"; the unterminated "c" is left out until its terminator
    // arrives.
    for (qsizetype end; (end = bytes.indexOf('\x02', start)) >= 0; start = end + 1)
        packets.append(bytes.mid(start, end - start));
    return packets;
}

} // namespace tolvar::testing

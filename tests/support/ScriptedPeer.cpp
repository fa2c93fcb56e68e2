/*
 * Listens on loopback, keeps the latest connection as its client and records what that client
 * sends. onReadyRead cuts the bytes into packets_ and calls onPacket, while the wait calls run the
 * event loop so that these slots get their turn.
 */
#include "ScriptedPeer.h"

namespace tolvar::testing {

ScriptedPeer::ScriptedPeer(QObject* parent) : QObject(parent) {
    // Port 0 lets the system pick a free one, which port() then reports.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &ScriptedPeer::onNewConnection);
}

void ScriptedPeer::clearReceived() {
    received_.clear();
    packets_.clear();
    pending_.clear();
}

void ScriptedPeer::onNewConnection() {
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        // A newer connection replaces the current one, whose socket goes once the event loop
        // handles the deletion.
        if (client_)
            client_->deleteLater();
        client_ = s;
        connect(s, &QTcpSocket::readyRead, this, &ScriptedPeer::onReadyRead);
    }
}

void ScriptedPeer::onReadyRead() {
    if (!client_)
        return;
    const QByteArray data = client_->readAll();
    received_ += data;
    pending_ += data;
    qsizetype end;
    while ((end = pending_.indexOf('\x02')) >= 0) {
        const QByteArray packet = pending_.left(end);
        // The packet is a copy and already cut from pending_, which is searched afresh each round,
        // so onPacket may call clearReceived.
        pending_.remove(0, end + 1);
        packets_.append(packet);
        if (onPacket)
            onPacket(packet);
    }
}

void ScriptedPeer::send(const QByteArray& bytes, int chunk) {
    if (!client_)
        return;
    if (chunk <= 0) {
        client_->write(bytes);
        client_->flush();
        return;
    }
    // Ten bytes with chunk 4 go out as 4, 4 and 2, which lets a test split a packet across writes.
    for (qsizetype i = 0; i < bytes.size(); i += chunk) {
        client_->write(bytes.mid(i, chunk));
        client_->flush();
        client_->waitForBytesWritten(100);
    }
}

void ScriptedPeer::disconnectClient() {
    if (client_) {
        client_->disconnectFromHost();
        // disconnectFromHost first waits for unwritten bytes to go out; abort closes at once and
        // drops them.
        if (client_->state() != QAbstractSocket::UnconnectedState)
            client_->abort();
    }
}

bool ScriptedPeer::waitForPacket(const std::function<bool(const QByteArray&)>& match,
                                 int timeoutMs) {
    // Kept between rounds, so each packet is tested only once per wait.
    qsizetype seen = 0;
    return tolvar::test::waitUntil(
        [&] {
            for (; seen < packets_.size(); ++seen)
                if (match(packets_[seen]))
                    return true;
            return false;
        },
        timeoutMs);
}

bool ScriptedPeer::waitForPacket(const QByteArray& exact, int timeoutMs) {
    return waitForPacket([&](const QByteArray& p) { return p == exact; }, timeoutMs);
}

bool ScriptedPeer::waitForClient(int timeoutMs) {
    return tolvar::test::waitUntil([this] { return hasClient(); }, timeoutMs);
}

QByteArray Packet(int number, const QList<QByteArray>& fields) {
    QByteArray out = QByteArray::number(number);
    for (const QByteArray& f : fields) {
        out += '\x01';
        out += f;
    }
    out += '\x02';
    return out;
}

} // namespace tolvar::testing

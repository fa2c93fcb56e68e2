#pragma once

#include <QHostAddress>
#include <QTcpServer>

#include <functional>

namespace tolvar::server {

// Accepts connections and hands over their bare descriptors: sessions do
// their own reading and writing through the connection poller, so no
// QTcpSocket (and none of its notifiers) is made for them.
class SocketListener : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;
    // Takes the descriptor: it must close it.
    std::function<void(int descriptor)> accepted;

protected:
    void incomingConnection(qintptr descriptor) override;
};

// The far end of a connected descriptor.
QHostAddress peerAddress(int descriptor, quint16* port = nullptr);

} // namespace tolvar::server

// The link's socket module: a QTcpSocket behind LinkSocket.

#include "net/LinkSocket.h"

#include <QTcpSocket>

namespace {

class TcpLinkSocket final : public tolvar::LinkSocket {
public:
    explicit TcpLinkSocket(tolvar::LinkSocketEvents& events) {
        // The lambda keeps a reference to `events`, and the connection lasts as long as `socket_`,
        // so `events` must outlive this object.
        QObject::connect(&socket_, &QTcpSocket::readyRead, [&events] { events.SocketReadyRead(); });
    }
    ~TcpLinkSocket() override { socket_.abort(); }

    void ConnectToHost(const QString& host, quint16 port) override {
        socket_.connectToHost(host, port);
    }
    State CurrentState() const override {
        switch (socket_.state()) {
        case QAbstractSocket::UnconnectedState:
            return State::Unconnected;
        case QAbstractSocket::ConnectedState:
            return State::Connected;
        default:
            // Host lookup, connecting and closing all land here, so a socket still sending its
            // last bytes is not yet Unconnected.
            return State::Busy;
        }
    }
    void Abort() override { socket_.abort(); }
    void Flush() override { socket_.flush(); }
    void DisconnectFromHost() override { socket_.disconnectFromHost(); }
    void Write(const QByteArray& bytes) override { socket_.write(bytes); }
    QByteArray ReadAll() override { return socket_.readAll(); }

private:
    QTcpSocket socket_;
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name; the caller owns the
// returned object.
extern "C" Q_DECL_EXPORT tolvar::LinkSocket*
tolvar_create_link_socket(tolvar::LinkSocketEvents& events) {
    return new TcpLinkSocket(events);
}

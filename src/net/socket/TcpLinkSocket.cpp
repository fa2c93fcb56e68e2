// The link's socket module: a QTcpSocket behind LinkSocket, or a QSslSocket
// for a secure link.

#include "net/LinkSocket.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <memory>

namespace {

class TcpLinkSocket final : public tolvar::LinkSocket {
public:
    explicit TcpLinkSocket(tolvar::LinkSocketEvents& events) : events_(events) {}
    ~TcpLinkSocket() override {
        if (socket_)
            socket_->abort();
    }

    void ConnectToHost(const QString& host, quint16 port, bool secure) override {
        // The TLS back-end is loaded only for a secure link.
        if (!socket_ || secure != bool(tls_))
            makeSocket(secure);
        error_.clear();
        unverified_ = false;
        trusted_ = false;
        if (!tls_) {
            socket_->connectToHost(host, port);
            return;
        }
        tls_->setProtocol(QSsl::TlsV1_2OrLater);
        tls_->connectToHostEncrypted(host, port);
    }
    State CurrentState() const override {
        if (!socket_)
            return State::Unconnected;
        switch (socket_->state()) {
        case QAbstractSocket::UnconnectedState:
            return State::Unconnected;
        case QAbstractSocket::ConnectedState:
            if (!tls_)
                return State::Connected;
            if (!tls_->isEncrypted())
                return State::Busy;
            return unverified_ && !trusted_ ? State::Unverified : State::Connected;
        default:
            return State::Busy;
        }
    }
    QByteArray PeerCertificateDigest() const override {
        return tls_ ? tls_->peerCertificate().digest(QCryptographicHash::Sha256) : QByteArray();
    }
    void TrustPeer() override {
        trusted_ = true;
        // Bytes that came while the link was unverified were not signalled
        // to anyone who could read them.
        if (socket_ && socket_->bytesAvailable() > 0)
            QMetaObject::invokeMethod(
                socket_.get(), [this] { events_.SocketReadyRead(); }, Qt::QueuedConnection);
    }
    QString ErrorText() const override { return error_; }
    void Abort() override {
        if (socket_)
            socket_->abort();
    }
    void Flush() override {
        if (socket_)
            socket_->flush();
    }
    void DisconnectFromHost() override {
        if (socket_)
            socket_->disconnectFromHost();
    }
    void Write(const QByteArray& bytes) override {
        if (CurrentState() == State::Connected)
            socket_->write(bytes);
    }
    QByteArray ReadAll() override {
        return CurrentState() == State::Connected ? socket_->readAll() : QByteArray();
    }

private:
    void makeSocket(bool secure) {
        if (socket_)
            socket_->abort();
        tls_ = nullptr;
        if (secure) {
            auto tls = std::make_unique<QSslSocket>();
            tls_ = tls.get();
            // The handshake goes on past a certificate the authorities do
            // not vouch for; the link asks whether to trust it before it
            // sends anything (Unverified until then).
            QObject::connect(tls_, &QSslSocket::sslErrors, [this](const QList<QSslError>& errors) {
                QStringList texts;
                for (const QSslError& e : errors)
                    texts << e.errorString();
                error_ = texts.join(QStringLiteral("; "));
                unverified_ = true;
                tls_->ignoreSslErrors();
            });
            socket_ = std::move(tls);
        } else {
            socket_ = std::make_unique<QTcpSocket>();
        }
        QObject::connect(socket_.get(), &QTcpSocket::readyRead,
                         [this] { events_.SocketReadyRead(); });
        QObject::connect(socket_.get(), &QAbstractSocket::errorOccurred, [this] {
            // A certificate not vouched for was noted above and is not the
            // reason this ended.
            error_ = socket_->errorString();
        });
    }

    tolvar::LinkSocketEvents& events_;
    std::unique_ptr<QTcpSocket> socket_;
    QSslSocket* tls_ = nullptr; // socket_ when the link is secure
    QString error_;
    bool unverified_ = false;
    bool trusted_ = false;
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name; the caller owns the
// returned object.
extern "C" Q_DECL_EXPORT tolvar::LinkSocket*
tolvar_create_link_socket(tolvar::LinkSocketEvents& events) {
    return new TcpLinkSocket(events);
}

#include "session.h"

#include "server_log.h"

#include <QTimer>

namespace tolvar::server {

namespace {
// Faults tolerated before the connection is dropped.
constexpr int MAX_FAULTS = 10;
// A client that stops reading is dropped before its queue eats memory.
constexpr qint64 MAX_QUEUED_BYTES = 4 * 1024 * 1024;
constexpr int CLOSE_GRACE_MS = 3000;
// Complete packets wait here while a password check runs; no client needs
// more than a few.
constexpr qsizetype MAX_BUFFERED_BYTES = 1024 * 1024;
} // namespace

Session::Session(quint64 id, QTcpSocket* socket, QObject* parent)
    : QObject(parent), id_(id), socket_(socket) {
    socket->setParent(this);
    peer_ = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &Session::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (socket_ && socket_->state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    });
}

void Session::send(const QByteArray& packet) {
    if (closing_ || !socket_)
        return;
    if (socket_->bytesToWrite() > MAX_QUEUED_BYTES) {
        qCWarning(lcServer) << peer_ << "is not reading; dropping the connection";
        closing_ = true;
        socket_->abort();
        onDisconnected();
        return;
    }
    socket_->write(packet);
}

void Session::close() {
    if (closing_ || !socket_)
        return;
    closing_ = true;
    socket_->disconnectFromHost();
    if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState) {
        QTimer::singleShot(CLOSE_GRACE_MS, this, [this] {
            if (socket_)
                socket_->abort();
            onDisconnected();
        });
    }
}

void Session::setBusy(bool busy) {
    busy_ = busy;
    if (!busy_)
        scheduleProcessing();
}

void Session::fault(const QString& why) {
    ++faults_;
    qCWarning(lcServer).noquote() << peer_ << "dropped a packet:" << why;
    if (faults_ >= MAX_FAULTS) {
        qCWarning(lcServer).noquote() << peer_ << "keeps sending garbage; closing";
        close();
    }
}

void Session::onReadyRead() {
    if (!socket_)
        return;
    const QByteArray bytes = socket_->readAll();
    if (closing_)
        return;
    if (framer_.append(bytes) == PacketFramer::Status::Overlong) {
        qCWarning(lcServer).noquote() << peer_ << "sent an over-long packet; closing";
        close();
        return;
    }
    if (framer_.buffered() > MAX_BUFFERED_BYTES) {
        qCWarning(lcServer).noquote() << peer_ << "floods the server; closing";
        close();
        return;
    }
    scheduleProcessing();
}

// Packets are handled outside the socket's signal, so a handler may close or
// pause this session without tripping over the read in progress.
void Session::scheduleProcessing() {
    if (processingPosted_)
        return;
    processingPosted_ = true;
    QMetaObject::invokeMethod(this, &Session::processBuffered, Qt::QueuedConnection);
}

void Session::processBuffered() {
    processingPosted_ = false;
    while (!busy_ && !closing_) {
        bool overlong = false;
        std::optional<QStringList> fields = framer_.next(&overlong);
        if (overlong) {
            qCWarning(lcServer).noquote() << peer_ << "sent an over-long packet; closing";
            close();
            return;
        }
        if (!fields)
            return;
        emit packetReceived(this, *fields);
    }
}

void Session::onDisconnected() {
    if (closedEmitted_)
        return;
    closedEmitted_ = true;
    closing_ = true;
    emit closed(this);
}

} // namespace tolvar::server

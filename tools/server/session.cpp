#include "session.h"

#include "output_flusher.h"
#include "server_log.h"
#include "server_options.h"

#include <sys/socket.h>

namespace tolvar::server {

namespace {
// Faults tolerated before the connection is dropped, and how many of them
// are logged one by one.
constexpr int MAX_FAULTS = 10;
constexpr int LOGGED_FAULTS = 3;
// A client that stops reading is dropped before its queue eats memory.
constexpr qint64 MAX_QUEUED_BYTES = 4 * 1024 * 1024;
constexpr int CLOSE_GRACE_MS = 3000;
// Output buffers up to this size are kept from one flush to the next.
constexpr qsizetype KEPT_OUTPUT_BYTES = 16 * 1024;
// Complete packets wait here while earlier ones are handled; no client
// needs more than a few.
constexpr qsizetype MAX_BUFFERED_BYTES = 1024 * 1024;
} // namespace

Session::Session(quint64 id, QTcpSocket* socket, const ServerLimits& limits, OutputFlusher* flusher,
                 QObject* parent)
    : QObject(parent),
      requestPace(limits.requestsPerSecond, limits.requestBurst, limits.floodKickAfter),
      chatPace(limits.chatPerSecond, limits.chatBurst, limits.floodKickAfter), id_(id),
      socket_(socket), flusher_(flusher), inMemory_(socket == nullptr) {
    loginDeadline_.setSingleShot(true);
    connect(&loginDeadline_, &QTimer::timeout, this, [this] {
        qCInfo(lcServer).noquote() << peer_ << "did not log in in time; closing";
        close();
    });
    if (limits.loginTimeoutMs > 0)
        loginDeadline_.start(limits.loginTimeoutMs);
    if (inMemory_) {
        peer_ = QStringLiteral("in-memory-%1").arg(id);
        address_ = QHostAddress::LocalHost;
        return;
    }
    address_ = socket->peerAddress();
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

Session::~Session() {
    flusher_->forget(this);
}

void Session::send(const QByteArray& packet) {
    if (closing_ || (!socket_ && !inMemory_))
        return;
    // Qt's buffer only shrinks between flushes, so its size as of the last
    // one is an upper bound; asking the socket for every packet of a
    // crowd's relayed steps costs more than the append.
    if (heldByQt_ + out_.size() > MAX_QUEUED_BYTES) {
        qCWarning(lcServer) << peer_ << "is not reading; dropping the connection";
        closing_ = true;
        out_.clear();
        if (socket_)
            socket_->abort();
        onDisconnected();
        return;
    }
    if (out_.isEmpty())
        flusher_->schedule(this);
    out_.append(packet);
}

void Session::flush() {
    if (out_.isEmpty())
        return;
    flusher_->forget(this);
    if (socket_) {
        writeOut();
        heldByQt_ = socket_->bytesToWrite();
    }
    // The buffer is kept for the next pass unless a large packet grew it.
    if (out_.capacity() > KEPT_OUTPUT_BYTES)
        out_.clear();
    else
        out_.resize(0);
}

// Qt's socket would hold the bytes until a write notification, switching
// that notifier on and off around every write, and the event loop pays a
// wake for each switch. With nothing of ours still in Qt's buffer, the
// kernel takes the bytes at once; what it cannot take yet (or an error)
// goes through Qt, which keeps the order and reports errors.
void Session::writeOut() {
    qsizetype sent = 0;
    if (socket_->bytesToWrite() == 0 && socket_->state() == QAbstractSocket::ConnectedState) {
        const ssize_t n = ::send(int(socket_->socketDescriptor()), out_.constData(),
                                 size_t(out_.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent = qsizetype(n);
    }
    if (sent < out_.size())
        socket_->write(out_.constData() + sent, out_.size() - sent);
}

void Session::close() {
    if (closing_ || (!socket_ && !inMemory_))
        return;
    flush();
    closing_ = true;
    loginDeadline_.stop();
    if (inMemory_) {
        QMetaObject::invokeMethod(this, &Session::onDisconnected, Qt::QueuedConnection);
        return;
    }
    socket_->disconnectFromHost();
    if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState) {
        QTimer::singleShot(CLOSE_GRACE_MS, this, [this] {
            if (socket_)
                socket_->abort();
            onDisconnected();
        });
    }
}

void Session::fault(const QString& why) {
    ++faults_;
    if (faults_ <= LOGGED_FAULTS)
        qCWarning(lcServer).noquote() << peer_ << "dropped a packet:" << why;
    if (faults_ >= MAX_FAULTS && !closing_) {
        qCWarning(lcServer).noquote()
            << peer_ << "keeps sending garbage (" << faults_ << "packets dropped); closing";
        close();
    }
}

void Session::onReadyRead() {
    if (socket_)
        receive(socket_->readAll());
}

void Session::receive(const QByteArray& bytes) {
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
    processBuffered();
}

// Packets are handled as soon as they are read: a posted call per read
// would cost the event loop a second pass (and a wake-up) for each. A
// handler may close this session; Qt's socket allows that from its own
// signal, and the loop stops at the close. The flag keeps a nested call
// from taking packets out of order.
void Session::processBuffered() {
    if (processing_)
        return;
    processing_ = true;
    while (!closing_) {
        bool overlong = false;
        std::optional<QStringList> fields = framer_.next(&overlong);
        if (overlong) {
            qCWarning(lcServer).noquote() << peer_ << "sent an over-long packet; closing";
            close();
            break;
        }
        if (!fields)
            break;
        emit packetReceived(this, *fields);
    }
    processing_ = false;
}

void Session::onDisconnected() {
    if (closedEmitted_)
        return;
    closedEmitted_ = true;
    closing_ = true;
    loginDeadline_.stop();
    if (faults_ > LOGGED_FAULTS)
        qCWarning(lcServer).noquote()
            << peer_ << "had" << faults_ - LOGGED_FAULTS << "more packets dropped, not logged";
    emit closed(this);
}

} // namespace tolvar::server

#include "Session.h"

#include "app/ServerLog.h"
#include "app/ServerOptions.h"

#include "ConnectionPoller.h"
#include "SocketListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tolvar::server {

namespace {
// Faults logged one by one.
constexpr int LOGGED_FAULTS = 3;
// A client that stops reading is dropped before its queue eats memory.
constexpr qint64 MAX_QUEUED_BYTES = 4 * 1024 * 1024;
constexpr int CLOSE_GRACE_MS = 3000;
// Output buffers up to this size are kept from one flush to the next.
constexpr qsizetype KEPT_OUTPUT_BYTES = 16 * 1024;
constexpr int READ_CHUNK_BYTES = 64 * 1024;
// Complete packets wait here while earlier ones are handled; no client
// needs more than a few.
constexpr qsizetype MAX_BUFFERED_BYTES = 1024 * 1024;
} // namespace

Session::Session(quint64 id, int descriptor, const ServerLimits& limits, OutputFlusher* flusher,
                 ConnectionPoller* poller, QObject* parent)
    : QObject(parent),
      requestPace(limits.requestsPerSecond, limits.requestBurst, limits.floodKickAfter),
      chatPace(limits.chatPerSecond, limits.chatBurst, limits.floodKickAfter), id_(id),
      fd_(descriptor), flusher_(flusher), poller_(poller), inMemory_(descriptor < 0),
      maxFaults_(limits.faultsBeforeClose) {
    if (inMemory_) {
        peer_ = QStringLiteral("in-memory-%1").arg(id);
        address_ = QHostAddress::LocalHost;
        return;
    }
    quint16 port = 0;
    address_ = peerAddress(fd_, &port);
    peer_ = QStringLiteral("%1:%2").arg(address_.toString()).arg(port);
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (!poller_->watch(fd_, {[this] { onReadable(); }, [this] { onWritable(); }})) {
        qCWarning(lcServer).noquote() << peer_ << "cannot be watched; closing";
        dropSocket();
        closing_ = true;
        QMetaObject::invokeMethod(this, &Session::onDisconnected, Qt::QueuedConnection);
    }
}

void Session::startTls(const TlsServerContext& context) {
    if (fd_ < 0 || tls_)
        return;
    tls_ = std::make_unique<TlsChannel>(context);
}

Session::~Session() {
    flusher_->forget(this);
    dropSocket();
}

void Session::send(const QByteArray& packet) {
    if (closing_ || (fd_ < 0 && !inMemory_))
        return;
    if (unsent_.size() + out_.size() > MAX_QUEUED_BYTES) {
        qCWarning(lcServer) << peer_ << "is not reading; dropping the connection";
        closing_ = true;
        out_.clear();
        dropSocket();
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
    if (tls_ && fd_ >= 0) {
        QByteArray wire;
        if (!tls_->toPeer(out_, &wire)) {
            qCDebug(lcServer).noquote() << peer_ << "TLS:" << tls_->error();
            lost();
            return;
        }
        sendWire(wire);
    } else if (fd_ >= 0) {
        sendWire(out_);
    }
    // The buffer is kept for the next pass unless a large packet grew it.
    if (out_.capacity() > KEPT_OUTPUT_BYTES)
        out_.clear();
    else
        out_.resize(0);
}

void Session::sendWire(const QByteArray& bytes) {
    if (bytes.isEmpty() || fd_ < 0)
        return;
    if (unsent_.isEmpty())
        writeSome(bytes);
    else
        unsent_.append(bytes);
}

// One system call for all a pass gathered; what the kernel cannot take yet
// waits in unsent_ until the socket is writable again.
void Session::writeSome(const QByteArray& bytes) {
    const ssize_t n =
        ::send(fd_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        lost();
        return;
    }
    const qsizetype sent = n > 0 ? qsizetype(n) : 0;
    if (sent < bytes.size()) {
        const bool wasEmpty = unsent_.isEmpty();
        unsent_ = bytes.mid(sent);
        if (wasEmpty)
            poller_->wantWritable(fd_, true);
    }
}

void Session::onWritable() {
    if (fd_ < 0 || unsent_.isEmpty())
        return;
    const ssize_t n =
        ::send(fd_, unsent_.constData(), size_t(unsent_.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        lost();
        return;
    }
    if (n > 0)
        unsent_.remove(0, qsizetype(n));
    if (!unsent_.isEmpty())
        return;
    unsent_.clear();
    poller_->wantWritable(fd_, false);
    if (closing_)
        finishClose();
}

void Session::close() {
    if (closing_ || (fd_ < 0 && !inMemory_))
        return;
    flush();
    closing_ = true;
    if (inMemory_) {
        QMetaObject::invokeMethod(this, &Session::onDisconnected, Qt::QueuedConnection);
        return;
    }
    if (tls_) {
        QByteArray alert;
        tls_->close(&alert);
        sendWire(alert);
    }
    if (unsent_.isEmpty() || fd_ < 0) {
        finishClose();
        return;
    }
    // The rest goes out while the peer reads, within the grace time.
    QTimer::singleShot(CLOSE_GRACE_MS, this, [this] {
        dropSocket();
        onDisconnected();
    });
}

void Session::finishClose() {
    dropSocket();
    onDisconnected();
}

// The peer went away or the connection broke.
void Session::lost() {
    closing_ = true;
    out_.clear();
    unsent_.clear();
    dropSocket();
    onDisconnected();
}

void Session::dropSocket() {
    if (fd_ < 0)
        return;
    poller_->unwatch(fd_);
    ::close(fd_);
    fd_ = -1;
}

void Session::fault(const QString& why) {
    ++faults_;
    if (faults_ <= LOGGED_FAULTS)
        qCWarning(lcServer).noquote() << peer_ << "dropped a packet:" << why;
    if (faults_ >= maxFaults_ && !closing_) {
        qCWarning(lcServer).noquote()
            << peer_ << "keeps sending garbage (" << faults_ << "packets dropped); closing";
        close();
    }
}

void Session::onReadable() {
    if (fd_ < 0)
        return;
    // One read per wake: the poller reports the socket again while data is
    // left, and a flooding peer cannot keep the loop here.
    char chunk[READ_CHUNK_BYTES];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
        if (closing_)
            return;
        if (!tls_) {
            receive(QByteArray(chunk, qsizetype(n)));
            return;
        }
        QByteArray plain;
        QByteArray wire; // the handshake's answers
        const bool ok = tls_->fromPeer(chunk, qsizetype(n), &plain, &wire);
        sendWire(wire);
        if (!ok) {
            qCDebug(lcServer).noquote() << peer_ << "TLS:" << tls_->error();
            if (fd_ >= 0)
                lost();
            return;
        }
        if (!plain.isEmpty())
            receive(plain);
        return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    lost(); // closed by the peer, or broken
}

void Session::receive(const QByteArray& bytes) {
    if (closing_)
        return;
    cutter_.Append(bytes);
    if (cutter_.DroppedCount() > 0) {
        qCWarning(lcServer).noquote() << peer_ << "sent an over-long packet; closing";
        close();
        return;
    }
    if (cutter_.Pending().size() > MAX_BUFFERED_BYTES) {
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
// from taking packets out of order. The cutter drops an over-long packet;
// the connection is closed there, before anything behind it is handled.
void Session::processBuffered() {
    if (processing_)
        return;
    processing_ = true;
    QByteArray keep; // the bytes of the packet being handled (PacketCutter::Next)
    QByteArrayView packet;
    while (!closing_) {
        const bool more = cutter_.Next(packet, keep);
        if (cutter_.DroppedCount() > 0) {
            qCWarning(lcServer).noquote() << peer_ << "sent an over-long packet; closing";
            close();
            break;
        }
        if (!more)
            break;
        FieldReader fields(packet);
        emit packetReceived(this, fields);
    }
    processing_ = false;
}

void Session::onDisconnected() {
    if (closedEmitted_)
        return;
    closedEmitted_ = true;
    closing_ = true;
    if (faults_ > LOGGED_FAULTS)
        qCWarning(lcServer).noquote()
            << peer_ << "had" << faults_ - LOGGED_FAULTS << "more packets dropped, not logged";
    emit closed(this);
}

} // namespace tolvar::server

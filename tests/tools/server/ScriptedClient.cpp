/*
 * Plays the client's side of the connection for tests, without decoding more than a packet's
 * number. Incoming bytes gather in one buffer, from which next() cuts packets at the terminator
 * \x02; the other reading calls are built on next(), so a packet read by one of them is gone for
 * the rest. Waiting means running the event loop in the calling thread.
 */
#include "ScriptedClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace {

// Runs the event loop until the condition holds, waking as soon as any
// event arrives (the server runs in this thread too).
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer tick;
    // WaitForMoreEvents blocks until something happens. The timer supplies an event about every 5
    // ms, so the deadline is still checked on a silent link.
    tick.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents() leaves deferred deletions alone, so objects released with deleteLater()
        // would pile up while a test waits.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace

ScriptedClient::ScriptedClient(quint16 port) : socket_(std::make_unique<QTcpSocket>()) {
    socket_->connectToHost(QStringLiteral("127.0.0.1"), port);
    // Until connected or refused.
    (void)waitUntil(
        [this] {
            const auto state = socket_->state();
            return state == QAbstractSocket::ConnectedState ||
                   state == QAbstractSocket::UnconnectedState;
        },
        5000);
}

bool ScriptedClient::isConnected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void ScriptedClient::send(const QByteArray& raw) {
    socket_->write(raw);
    socket_->flush();
}

std::optional<QByteArray> ScriptedClient::next(int timeoutMs) {
    const auto complete = [this] {
        // A read may bring part of a packet or several at once; what follows the first terminator
        // stays buffered for the next call.
        buffer_ += socket_->readAll();
        return buffer_.contains('\x02');
    };
    if (!complete() && !waitUntil(complete, timeoutMs))
        return std::nullopt;
    const qsizetype end = buffer_.indexOf('\x02');
    QByteArray packet = buffer_.left(end);
    buffer_.remove(0, end + 1);
    return packet;
}

std::optional<QByteArray> ScriptedClient::nextOf(int number, QByteArrayList* skipped,
                                                 int timeoutMs) {
    for (;;) {
        std::optional<QByteArray> p = next(timeoutMs);
        // A timeout ends the search with an empty result. The time limit applies to each packet,
        // not to the whole search, so steady traffic can prolong it.
        if (!p || packetNumber(*p) == number)
            return p;
        if (skipped)
            skipped->append(*p);
    }
}

bool ScriptedClient::waitFor(const QByteArray& packet, int timeoutMs) {
    for (;;) {
        std::optional<QByteArray> p = next(timeoutMs);
        if (!p)
            return false;
        if (*p == packet)
            return true;
    }
}

bool ScriptedClient::quietFor(int ms) {
    // A packet that breaks the quiet is consumed and cannot be read afterwards.
    return !next(ms).has_value();
}

bool ScriptedClient::waitClosed(int timeoutMs) {
    return waitUntil(
        [this] {
            // Bytes that arrive before the close are kept, so next() can still return the last
            // packets.
            buffer_ += socket_->readAll();
            return socket_->state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

QByteArrayList fieldsOf(const QByteArray& packet) {
    return packet.split('\x01');
}

int packetNumber(const QByteArray& packet) {
    bool ok = false;
    // A packet without separators is all number: "51" gives 51. Text that is not a number gives
    // -1.
    const int n =
        packet.left(packet.indexOf('\x01') < 0 ? packet.size() : packet.indexOf('\x01')).toInt(&ok);
    return ok ? n : -1;
}

void ScriptedClient::drain(int quietMs) {
    while (next(quietMs))
        ;
}

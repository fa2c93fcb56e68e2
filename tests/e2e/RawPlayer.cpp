/*
 * Turns the socket's byte stream into a growing list of packets and lets a test search it.
 * Arriving bytes are cut at \x02 by the readyRead handler, which runs while WaitUntil or the
 * client's own loop processes events. Next moves taken_ forward through the list, while Peek
 * leaves it alone.
 */
#include "RawPlayer.h"

#include "support/ScriptedPeer.h"

namespace tolvar::testing {

RawPlayer::RawPlayer(quint16 port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { OnReadyRead(); });
    socket_.connectToHost(QHostAddress::LocalHost, port);
    // A refused connection also ends the wait, so callers check IsConnected.
    WaitUntil([this] {
        return socket_.state() == QAbstractSocket::ConnectedState ||
               socket_.state() == QAbstractSocket::UnconnectedState;
    });
}

void RawPlayer::Send(const QByteArray& raw) {
    socket_.write(raw);
    socket_.flush();
}

void RawPlayer::OnReadyRead() {
    pending_ += socket_.readAll();
    qsizetype start = 0;
    for (qsizetype end; (end = pending_.indexOf('\x02', start)) >= 0; start = end + 1)
        packets_.append(pending_.mid(start, end - start));
    // An unfinished packet stays for the next read: from "28\x026", 28 is stored and 6 is kept.
    pending_.remove(0, start);
}

std::optional<QByteArray> RawPlayer::Next(const Match& match, int timeoutMs) {
    std::optional<QByteArray> found;
    WaitUntil(
        [&] {
            // taken_ also passes packets that do not match, so a later call cannot find them, even
            // after a timeout.
            for (; taken_ < packets_.size(); ++taken_) {
                if (match(packets_[taken_])) {
                    found = packets_[taken_++];
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<QByteArray> RawPlayer::NextOf(int number, int timeoutMs) {
    return Next([number](const QByteArray& p) { return NumberOf(p) == number; }, timeoutMs);
}

std::optional<QByteArray> RawPlayer::Peek(const Match& match) const {
    for (qsizetype i = taken_; i < packets_.size(); ++i)
        if (match(packets_[i]))
            return packets_[i];
    return std::nullopt;
}

// Gives -1 when the text before the first \x01 is not a number.
int RawPlayer::NumberOf(const QByteArray& packet) {
    bool ok = false;
    const qsizetype sep = packet.indexOf('\x01');
    const int number = (sep < 0 ? packet : packet.left(sep)).toInt(&ok);
    return ok ? number : -1;
}

} // namespace tolvar::testing

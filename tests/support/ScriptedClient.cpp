/*
 * Cuts the bytes a socket receives into packets at code 2 and hands them out in order of arrival.
 * collect does the cutting, both on readyRead and from the calls that read or wait, and appends to
 * packets_. The waiting reads all go through nextMatching, which moves read_ along that list while
 * waitUntil runs the event loop. Packets it has passed stay listed until forgetArrived, but are
 * not offered again.
 */
#include "ScriptedClient.h"

#include "EventWait.h"

#include <utility>

ScriptedClient::ScriptedClient(quint16 port, const QHostAddress& from, int connectTimeoutMs,
                               bool keepOffer)
    : keepOffer_(keepOffer), socket_(std::make_unique<QTcpSocket>()) {
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, socket_.get(), [this] { collect(); });
    if (!from.isNull())
        socket_->bind(from);
    socket_->connectToHost(QHostAddress::LocalHost, port);
    // The result is dropped: after a refusal or a timeout the object still exists, and isConnected
    // tells the outcome.
    if (connectTimeoutMs > 0)
        (void)tolvar::test::waitUntil(
            [this] {
                const auto state = socket_->state();
                return state == QAbstractSocket::ConnectedState ||
                       state == QAbstractSocket::UnconnectedState;
            },
            connectTimeoutMs);
}

ScriptedClient::ScriptedClient(std::unique_ptr<QTcpSocket> connected, bool keepOffer)
    : keepOffer_(keepOffer), socket_(std::move(connected)) {
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, socket_.get(), [this] { collect(); });
    // Bytes that came in before the connect above may raise no further readyRead, so they are
    // fetched here.
    collect();
}

bool ScriptedClient::isConnected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void ScriptedClient::send(const QByteArray& raw) {
    socket_->write(raw);
    socket_->flush();
}

void ScriptedClient::collect() {
    pending_ += socket_->readAll();
    qsizetype start = 0;
    // With AB, code 2, CD, code 2, E pending, this yields AB and CD and ends with start at 6; E
    // stays in pending_ until its terminator comes.
    for (qsizetype end; (end = pending_.indexOf('\x02', start)) >= 0; start = end + 1) {
        QByteArray packet = pending_.mid(start, end - start);
        // The exchange stands first so that the first packet clears the flag whatever it is; a
        // later packet 56 is listed like the others.
        if (std::exchange(firstPacket_, false) && !keepOffer_ && packetNumber(packet) == 56) {
            offer_ = std::move(packet);
            continue;
        }
        packets_.append(std::move(packet));
    }
    pending_.remove(0, start);
}

std::optional<QByteArray> ScriptedClient::next(int timeoutMs) {
    return nextMatching([](const QByteArray&) { return true; }, timeoutMs);
}

std::optional<QByteArray> ScriptedClient::nextOf(int number, QByteArrayList* skipped,
                                                 int timeoutMs) {
    return nextMatching(
        [&](const QByteArray& p) {
            if (packetNumber(p) == number)
                return true;
            if (skipped)
                skipped->append(p);
            return false;
        },
        timeoutMs);
}

std::optional<QByteArray> ScriptedClient::nextMatching(const Match& match, int timeoutMs) {
    std::optional<QByteArray> found;
    (void)tolvar::test::waitUntil(
        [&] {
            collect();
            while (read_ < packets_.size()) {
                // read_ moves on before the match, so packets that fail it are used up too, even
                // when the wait then times out.
                const QByteArray& p = packets_[read_++];
                if (match(p)) {
                    found = p;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<QByteArray> ScriptedClient::peek(const Match& match) const {
    for (qsizetype i = read_; i < packets_.size(); ++i)
        if (match(packets_[i]))
            return packets_[i];
    return std::nullopt;
}

bool ScriptedClient::waitFor(const QByteArray& packet, int timeoutMs) {
    return nextMatching([&](const QByteArray& p) { return p == packet; }, timeoutMs).has_value();
}

bool ScriptedClient::quietFor(int ms) {
    // A packet that arrived earlier and is still unread also counts as noise, and the one found is
    // used up.
    return !next(ms).has_value();
}

void ScriptedClient::drain(int quietMs) {
    // Each packet starts the quiet time anew, so a steady stream keeps this running.
    while (next(quietMs))
        ;
}

int ScriptedClient::forgetArrived() {
    collect();
    // Only whole packets are counted and dropped; the start of an unfinished one stays in pending_
    // and is completed by later bytes.
    const int arrived = int(packets_.size() - read_);
    packets_.clear();
    read_ = 0;
    return arrived;
}

bool ScriptedClient::waitClosed(int timeoutMs) {
    return tolvar::test::waitUntil(
        [this] {
            collect();
            return socket_->state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

void runEventsFor(int ms) {
    (void)tolvar::test::waitUntil([] { return false; }, ms);
}

std::unique_ptr<ScriptedClient> connectWhenListening(quint16 port, int timeoutMs,
                                                     const std::function<bool()>& stopTrying) {
    std::unique_ptr<ScriptedClient> client;
    const bool connected = tolvar::test::waitUntil(
        [&] {
            // Giving up also ends the wait with true, so the connection is tested again below
            // before the client is returned.
            if (stopTrying && stopTrying())
                return true;
            // A refusal comes back at once on the loopback network.
            client = std::make_unique<ScriptedClient>(port);
            return client->isConnected();
        },
        timeoutMs);
    if (!connected || !client || !client->isConnected())
        client.reset();
    return client;
}

QHostAddress loopbackAddress(int n) {
    return QHostAddress(QStringLiteral("127.0.%1.%2").arg(n / 250 + 1).arg(n % 250 + 1));
}

QByteArrayList fieldsOf(const QByteArray& packet) {
    return packet.split('\x01');
}

int packetNumber(const QByteArray& packet) {
    bool ok = false;
    const qsizetype sep = packet.indexOf('\x01');
    // A packet without a separator is all number; one that is empty or starts with other text
    // gives -1.
    const int number = (sep < 0 ? packet : packet.left(sep)).toInt(&ok);
    return ok ? number : -1;
}

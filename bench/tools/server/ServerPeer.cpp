/*
 * Starts a server as a child process and talks to it over loopback TCP, so that tools can load it
 * and measure its CPU time. A peer's socket receives while the event loop runs, so its waiting
 * calls go through waitUntil. Incoming bytes gather in one buffer per peer; next, nextOf and drain
 * take packets from it, so a packet taken by one is gone for the others.
 */
#include "ServerPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents leaves objects marked with deleteLater alone, so they are deleted here;
        // otherwise they would pile up during a long wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

ServerProcess::ServerProcess(const QString& program, const QString& dataDir,
                             const QStringList& extraArgs) {
    {
        // Port 0 lets the system pick a free port; the block ends by closing the probe so the
        // server can bind that port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
    }
    process_.setStandardErrorFile(QFileInfo(dataDir).dir().filePath(QStringLiteral("server.log")));
    process_.start(program,
                   QStringList{"--listen", QStringLiteral("127.0.0.1:%1").arg(port_), "--data",
                               dataDir, "--assets", dataDir + QStringLiteral("/none")} +
                       extraArgs);
    if (!process_.waitForStarted())
        return;
    // Started means accepting connections, not just running. A try takes about 150 ms at most, so
    // a silent server is given up after some 15 seconds.
    for (int attempt = 0; attempt < 100 && !started_; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        started_ = probe.waitForConnected(100);
        if (!started_)
            QThread::msleep(50);
    }
}

ServerProcess::~ServerProcess() {
    process_.terminate();
    process_.waitForFinished(10000);
}

qint64 ServerProcess::cpuMs() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process_.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return -1;
    // The list starts at field 3, the state, so f[11] and f[12] are fields 14 and 15, user and
    // system time in clock ticks. At 100 ticks a second, 250 ticks give 2500 ms.
    const qint64 ticks = f[11].toLongLong() + f[12].toLongLong();
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

Peer::Peer(quint16 port, const QHostAddress& from, int timeoutMs)
    : socket_(std::make_unique<QTcpSocket>()) {
    socket_->bind(from);
    socket_->connectToHost(QHostAddress::LocalHost, port);
    if (timeoutMs > 0)
        waitUntil(
            [this] {
                return socket_->state() == QAbstractSocket::ConnectedState ||
                       socket_->state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
}

bool Peer::connected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void Peer::send(const QByteArray& raw) {
    socket_->write(raw);
    socket_->flush();
}

std::optional<QByteArray> Peer::next(int timeoutMs) {
    const auto complete = [this] {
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

// Packets with other numbers are dropped on the way to the match, and the time left shrinks across
// them rather than starting again.
std::optional<QByteArray> Peer::nextOf(int number, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        std::optional<QByteArray> p = next(int(std::max<qint64>(1, deadline.remainingTime())));
        if (!p || packetNumber(*p) == number)
            return p;
    }
}

int Peer::drain() {
    buffer_ += socket_->readAll();
    const int n = int(buffer_.count('\x02'));
    // A trailing partial packet stays for the next call; with no end byte lastIndexOf gives -1 and
    // nothing is removed.
    buffer_.remove(0, buffer_.lastIndexOf('\x02') + 1);
    return n;
}

int packetNumber(const QByteArray& packet) {
    bool ok = false;
    const int n =
        packet.left(packet.indexOf('\x01') < 0 ? packet.size() : packet.indexOf('\x01')).toInt(&ok);
    return ok ? n : -1;
}

QHostAddress loopback(int n) {
    return QHostAddress(QStringLiteral("127.0.%1.%2").arg(n / 250 + 1).arg(n % 250 + 1));
}

QByteArray loginPacket(const QByteArray& name, const QByteArray& password) {
    return "4\x01" + name + "\x01" + password +
           "\x01"
           "4\x01"
           "0\x01"
           "0\x02";
}

QString serverProgram(const QString& fromArgs) {
    if (!fromArgs.isEmpty())
        return fromArgs;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tolvar-server"));
}

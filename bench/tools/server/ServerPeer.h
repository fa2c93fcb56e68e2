#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

// A tolvar-server child process on a fresh data folder and a free port.
class ServerProcess {
public:
    ServerProcess(const QString& program, const QString& dataDir,
                  const QStringList& extraArgs = {});
    ~ServerProcess();
    bool started() const { return started_; }
    quint16 port() const { return port_; }
    qint64 pid() const { return process_.processId(); }
    // User plus system CPU time of the process so far, in milliseconds.
    qint64 cpuMs() const;

private:
    QProcess process_;
    quint16 port_ = 0;
    bool started_ = false;
};

// A client writing wire text from a chosen local address (the loopback
// network has a whole /8 of them, so one machine can act as many peers).
class Peer {
public:
    Peer(quint16 port, const QHostAddress& from, int timeoutMs = 5000);
    bool connected() const;
    void send(const QByteArray& raw);
    std::optional<QByteArray> next(int timeoutMs);
    std::optional<QByteArray> nextOf(int number, int timeoutMs);
    // Packets received so far, without waiting.
    int drain();
    QTcpSocket& socket() { return *socket_; }

private:
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray buffer_;
};

int packetNumber(const QByteArray& packet);
QHostAddress loopback(int n); // 127.0.(n / 250 + 1).(n % 250 + 1)
QByteArray loginPacket(const QByteArray& name, const QByteArray& password);
QString serverProgram(const QString& fromArgs);

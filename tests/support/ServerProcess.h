#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tolvar::testing {

// How long a caller waits for an answer of a server process: it shares the
// machine with the client under test and with other tests.
inline constexpr int SERVER_ANSWER_MS = 10000;

// A configuration in which idle NPCs stand still, so that none takes a tile
// a test is about to step on.
inline constexpr char STILL_NPCS_CONFIG[] = "[rules]\nnpcWanderPercent = 0\n";

// A loopback port nobody listens on right now: bound, read and given back;
// 0 when none could be bound.
quint16 FreeLoopbackPort();

// A tolvar-server program run on a free loopback port with a data folder of
// the caller's own, for tests and benchmarks. It is stopped when this object
// goes, whatever state the caller left it in.
class ServerProcess {
public:
    // The built tolvar-server unless another program is named.
    explicit ServerProcess(QString program = ProgramPath());
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // A configuration file of this text, written beside the data folder and
    // given to the server when it starts.
    void SetConfig(const QByteArray& text) { config_ = text; }

    // Starts the server and waits until it accepts connections. On failure
    // says why in error (with what the server logged). The extra arguments
    // follow the listen address and the folders (a --database URL, say).
    // The first start takes a free port; a start after Stop listens on the
    // same one, so a client keeps finding the server.
    bool Start(const QString& dataDir, const QString& assetsDir, QString* error,
               const QStringList& extraArgs = {});
    void Stop();

    quint16 port() const { return port_; }
    qint64 pid() const { return process_.processId(); }
    // User plus system CPU time of the running server so far, in
    // milliseconds; -1 when it cannot be read.
    qint64 CpuMs() const;
    // After Stop: the server ended by itself on the stop signal, with code 0
    // (a sanitizer report or a crash gives another code or a signal).
    bool StoppedCleanly() const { return stoppedCleanly_; }
    // What the server has logged so far.
    QString Log();

    static QString ProgramPath();

private:
    QString program_;
    QByteArray config_;
    QProcess process_;
    quint16 port_ = 0;
    QString log_;
    bool stoppedCleanly_ = false;
};

} // namespace tolvar::testing

#pragma once

#include <QProcess>
#include <QString>

namespace tolvar::testing {

// The built tolvar-server program, run on a free loopback port with a data
// folder of the test's own. It is stopped when this object goes, whatever
// state the test left it in.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess();

    // Starts the server and waits until it accepts connections. On failure
    // says why in error (with what the server logged). A database URL
    // replaces the SQLite file in the data folder.
    bool Start(const QString& dataDir, const QString& assetsDir, QString* error,
               const QString& database = QString());
    void Stop();

    quint16 port() const { return port_; }
    // After Stop: the server ended by itself on the stop signal, with code 0
    // (a sanitizer report or a crash gives another code or a signal).
    bool StoppedCleanly() const { return stoppedCleanly_; }
    // What the server has logged so far.
    QString Log();

    static QString ProgramPath();

private:
    QProcess process_;
    quint16 port_ = 0;
    QString log_;
    bool stoppedCleanly_ = false;
};

} // namespace tolvar::testing

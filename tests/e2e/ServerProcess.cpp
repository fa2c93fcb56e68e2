/*
 * Runs tolvar-server as a child process for a test. Start picks a port, writes a config file,
 * launches the program and polls it with TCP connections until one succeeds; Stop ends the process
 * and records how it went. Both share process_ with Log, which moves the server's output into
 * log_, and the destructor calls Stop, so an early return from a test leaves no server running.
 */
#include "ServerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace tolvar::testing {

namespace {

// A port nobody listens on right now: bound, read and given back.
quint16 FreeLoopbackPort() {
    QTcpServer probe;
    // Port 0 lets the system choose. Start treats a returned 0 as failure.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

ServerProcess::~ServerProcess() {
    Stop();
}

QString ServerProcess::ProgramPath() {
    return QDir(QStringLiteral(TOLVAR_TEST_PROGRAM_DIR)).filePath(QStringLiteral("tolvar-server"));
}

bool ServerProcess::Start(const QString& dataDir, const QString& assetsDir, QString* error,
                          const QString& database) {
    const QString program = ProgramPath();
    if (!QFileInfo(program).isExecutable()) {
        *error = program + QStringLiteral(" is not built");
        return false;
    }
    port_ = FreeLoopbackPort();
    if (port_ == 0) {
        *error = QStringLiteral("no free loopback port");
        return false;
    }
    // Idle NPCs stand still, so none takes a tile a test is about to step on.
    const QString config = QDir::cleanPath(dataDir) + QStringLiteral(".ini");
    // The file sits beside the data folder, not in it: "/tmp/x/server-data/" gives
    // "/tmp/x/server-data.ini". Without cleanPath the trailing slash would make it ".ini" inside
    // the folder.
    QFile ini(config);
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[rules]\nnpcWanderPercent = 0\n") < 0) {
        *error = QStringLiteral("cannot write ") + config;
        return false;
    }
    ini.close();
    QStringList args = {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port_),
                        QStringLiteral("--data"),   dataDir,
                        QStringLiteral("--assets"), assetsDir,
                        QStringLiteral("--config"), config};
    if (!database.isEmpty())
        args << QStringLiteral("--database") << database;
    process_.start(program, args);
    if (!process_.waitForStarted(10000)) {
        *error = QStringLiteral("tolvar-server did not start: ") + process_.errorString();
        return false;
    }
    // The first start builds the world before it listens.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        // A server that has exited will not accept later, so this reports its log now instead of
        // using up the 20 seconds.
        if (process_.state() != QProcess::Running) {
            *error = QStringLiteral("tolvar-server ended at once:\n") + Log();
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(200)) {
            probe.disconnectFromHost();
            return true;
        }
        QThread::msleep(50);
    }
    *error = QStringLiteral("tolvar-server does not accept connections:\n") + Log();
    return false;
}

void ServerProcess::Stop() {
    // A repeated Stop, such as the destructor's after an explicit one, ends here and keeps the
    // recorded result. A server that ended before Stop also leaves stoppedCleanly_ false.
    if (process_.state() == QProcess::NotRunning)
        return;
    // SIGTERM first: the server saves its players' places and stops cleanly.
    process_.terminate();
    if (process_.waitForFinished(10000)) {
        stoppedCleanly_ = process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    } else {
        process_.kill();
        process_.waitForFinished(5000);
    }
    Log();
}

QString ServerProcess::Log() {
    // Reading empties the process's buffers, so the text has to be kept in log_. Each call appends
    // stderr before stdout, so the two are not in time order.
    log_ += QString::fromUtf8(process_.readAllStandardError());
    log_ += QString::fromUtf8(process_.readAllStandardOutput());
    return log_;
}

} // namespace tolvar::testing

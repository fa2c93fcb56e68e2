#include "ServerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

namespace tolvar::testing {

quint16 FreeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

ServerProcess::ServerProcess(QString program) : program_(std::move(program)) {}

ServerProcess::~ServerProcess() {
    Stop();
}

QString ServerProcess::ProgramPath() {
    return QDir(QStringLiteral(TOLVAR_TEST_PROGRAM_DIR)).filePath(QStringLiteral("tolvar-server"));
}

bool ServerProcess::Start(const QString& dataDir, const QString& assetsDir, QString* error,
                          const QStringList& extraArgs) {
    if (!QFileInfo(program_).isExecutable()) {
        *error = program_ + QStringLiteral(" is not built");
        return false;
    }
    stoppedCleanly_ = false;
    if (port_ == 0)
        port_ = FreeLoopbackPort();
    if (port_ == 0) {
        *error = QStringLiteral("no free loopback port");
        return false;
    }
    // A TLS port of a fixed number would keep servers started side by side
    // from starting.
    QStringList args = {QStringLiteral("--listen"),   QStringLiteral("127.0.0.1:%1").arg(port_),
                        QStringLiteral("--tls-port"), QStringLiteral("0"),
                        QStringLiteral("--data"),     dataDir,
                        QStringLiteral("--assets"),   assetsDir};
    if (!config_.isNull()) {
        const QString path = QDir::cleanPath(dataDir) + QStringLiteral(".ini");
        QFile ini(path);
        if (!ini.open(QIODevice::WriteOnly) || ini.write(config_) != config_.size()) {
            *error = QStringLiteral("cannot write ") + path;
            return false;
        }
        args << QStringLiteral("--config") << path;
    }
    process_.start(program_, args + extraArgs);
    if (!process_.waitForStarted(10000)) {
        *error = QStringLiteral("tolvar-server did not start: ") + process_.errorString();
        return false;
    }
    // The first start builds the world before it listens.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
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
        // Not a sleep: a server that ended is only seen as ended once its
        // end has been read.
        process_.waitForFinished(50);
    }
    *error = QStringLiteral("tolvar-server does not accept connections:\n") + Log();
    return false;
}

void ServerProcess::Stop() {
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

qint64 ServerProcess::CpuMs() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process_.processId()));
    if (process_.state() != QProcess::Running || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // utime and stime, the 14th and 15th fields: the 12th and 13th after the
    // command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return -1;
    const qint64 ticks = f[11].toLongLong() + f[12].toLongLong();
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

QString ServerProcess::Log() {
    log_ += QString::fromUtf8(process_.readAllStandardError());
    log_ += QString::fromUtf8(process_.readAllStandardOutput());
    return log_;
}

} // namespace tolvar::testing

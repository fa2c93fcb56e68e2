/*
 * Filters the server's log lines by level and can send them to a file. Opening a file installs a
 * message handler, which writes there from then on; reopening swaps the file under the same path.
 * The mutex guards the file and its path.
 */
#include "ServerLog.h"

#include <QFile>

#include <cstdio>
#include <mutex>

Q_LOGGING_CATEGORY(lcServer, "tolvar.server", QtInfoMsg)

namespace tolvar::server {

namespace {

std::mutex logMutex;
QString logPath;
std::FILE* logFile = nullptr;

void writeToFile(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray line = qFormatLogMessage(type, context, message).toUtf8() + '\n';
    std::lock_guard lock(logMutex);
    std::FILE* out = logFile ? logFile : stderr;
    std::fwrite(line.constData(), 1, size_t(line.size()), out);
    std::fflush(out);
}

} // namespace

void setLogLevel(const QString& level) {
    // Each rule is on when rank is at most its number: "warning" is 2, so debug and info go off
    // and warning stays on. An unknown level counts as "error"; critical lines have no rule and
    // still appear.
    const int rank = level == QLatin1String("debug")     ? 0
                     : level == QLatin1String("info")    ? 1
                     : level == QLatin1String("warning") ? 2
                                                         : 3;
    const auto on = [&](int needed) { return rank <= needed ? "true" : "false"; };
    QLoggingCategory::setFilterRules(
        QStringLiteral("tolvar.server.debug=%1\n"
                       "tolvar.server.info=%2\n"
                       "tolvar.server.warning=%3")
            .arg(QLatin1String(on(0)), QLatin1String(on(1)), QLatin1String(on(2))));
}

bool openLogFile(const QString& path, QString* error) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "a");
    if (!f) {
        *error = QStringLiteral("cannot open the log file %1").arg(path);
        return false;
    }
    {
        std::lock_guard lock(logMutex);
        if (logFile)
            std::fclose(logFile);
        logFile = f;
        logPath = path;
    }
    // Installed after the file is set, so the first line handled already goes there.
    qInstallMessageHandler(writeToFile);
    return true;
}

void reopenLogFile() {
    std::lock_guard lock(logMutex);
    if (!logFile)
        return;
    // Keep the old file until the new one is open, so no line is lost.
    if (std::FILE* f = std::fopen(QFile::encodeName(logPath).constData(), "a")) {
        std::fclose(logFile);
        logFile = f;
    }
}

} // namespace tolvar::server

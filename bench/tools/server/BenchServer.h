#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>

// What the server benchmarks share beside the tests' client and server
// process (tests/support).

// A log-in request of the current client version.
inline QByteArray loginPacket(const QByteArray& name, const QByteArray& password) {
    return "4\x01" + name + "\x01" + password +
           "\x01"
           "4\x01"
           "0\x01"
           "0\x02";
}

// The server program a benchmark measures: the one named on its command
// line, else the tolvar-server built beside it.
inline QString serverProgram(const QString& fromArgs) {
    if (!fromArgs.isEmpty())
        return fromArgs;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tolvar-server"));
}

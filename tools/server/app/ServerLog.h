#pragma once

#include <QLoggingCategory>
#include <QString>

// All server logging goes through this category, so tests can silence it.
Q_DECLARE_LOGGING_CATEGORY(lcServer)

namespace tolvar::server {

// Lines of the server's category below this level are left out: "debug",
// "info", "warning" or "error".
void setLogLevel(const QString& level);

// Sends every log line to the file (appended) instead of standard error.
bool openLogFile(const QString& path, QString* error);
// Closes and opens the log file again, after a log rotation moved it away.
// Safe to call with no file open.
void reopenLogFile();

} // namespace tolvar::server

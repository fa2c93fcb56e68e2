#pragma once

#include <QString>

namespace tolvar::server {

// Opens (and creates when new) the server's SQLite database under its own
// connection name, so several servers can live in one process.
bool openDatabase(const QString& path, const QString& connectionName, QString* error);
void closeDatabase(const QString& connectionName);

} // namespace tolvar::server

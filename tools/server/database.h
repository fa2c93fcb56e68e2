#pragma once

#include "database_url.h"

#include <QString>

namespace tolvar::server {

// Opens the server's database under its own connection name (so several
// servers can live in one process), creating an SQLite file when new, and
// brings its schema to the latest step. `url` names an SQLite file or a
// PostgreSQL database; an SQLite URL without a file stands for
// tolvar.db in dataDir. Errors never show a password.
bool openDatabase(const DatabaseUrl& url, const QString& dataDir, const QString& connectionName,
                  QString* error);
void closeDatabase(const QString& connectionName);

// The SQLite file an SQLite URL stands for.
QString sqliteFile(const DatabaseUrl& url, const QString& dataDir);

} // namespace tolvar::server

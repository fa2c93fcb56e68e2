#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolvar::server {

// Every table of the server's database as one JSON document, the same for
// both back-ends: what moves a community from SQLite to PostgreSQL (or
// back). The maps stay files in the data folder.
//
//   {"format": "tolvar-server database", "schema": 2,
//    "tables": [{"name": "accounts", "columns": [...], "types": [...],
//                "rows": [[...], ...]}, ...]}
//
// A type is "integer", "text" or "blob" (base64); a null cell is null.

// The tables a dump holds, parents before the rows that refer to them.
const QStringList& dumpedTables();

// The dump of the open database under connectionName.
bool exportDatabase(const QString& connectionName, QByteArray* dump, QString* error);
// Writes a dump into the open database, all in one transaction. Refuses a
// dump of another schema step, and a database that holds any row already
// (an import never merges).
bool importDatabase(const QString& connectionName, const QByteArray& dump, QString* error);

} // namespace tolvar::server

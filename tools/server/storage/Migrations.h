#pragma once

#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace tolvar::server {

// One numbered step of the schema. Steps are never changed once released:
// a new table or column is a new step at the end of the list.
struct Migration {
    int version;
    QString title;
    std::function<QStringList(const SqlDialect&)> statements;
};

// Every step, in order; both back-ends run the same ones.
const QList<Migration>& migrations();
int latestSchemaVersion();

// Brings the database to the latest version: each step not yet recorded in
// schema_migrations runs in a transaction of its own, with its record, so a
// failed step leaves the database at the step before. A database made
// before the steps were numbered is recognised and taken over as it is.
// Refuses a database of a newer version than this program knows.
bool migrateDatabase(QSqlDatabase& db, QString* error);
// The highest recorded step; 0 for a new database, -1 when unreadable.
int schemaVersion(const QSqlDatabase& db);

} // namespace tolvar::server

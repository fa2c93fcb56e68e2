#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace tolvar::server {

// Where the server keeps accounts, characters and definitions: an SQLite
// file (the default, tolvar.db in the data folder) or a PostgreSQL database.
//
//   sqlite                      tolvar.db in the data folder
//   sqlite:PATH                 that file
//   postgresql://[USER[:PASSWORD]@][HOST][:PORT]/NAME[?KEY=VALUE&...]
//
// HOST is a name, an address (IPv6 in brackets) or a Unix socket folder,
// percent-encoded (%2Frun%2Fpostgresql) or given as ?host=/run/postgresql.
// Other query keys are passed to libpq as they are (sslmode, connect_timeout).
struct DatabaseUrl {
    enum class Backend { Sqlite, Postgres };
    Backend backend = Backend::Sqlite;
    QString path; // SQLite: empty for tolvar.db in the data folder
    QString user;
    QString password; // empty: libpq's own (~/.pgpass, PGPASSWORD) or none
    QString host;     // empty: libpq's default socket folder
    int port = -1;    // -1: libpq's default
    QString name;     // the database
    QList<std::pair<QString, QString>> options;

    bool isPostgres() const { return backend == Backend::Postgres; }
    // The URL as an operator writes it; the password shown as "***" unless
    // asked for (a dump's own use: never for a log or --print-config).
    QString text(bool withPassword = false) const;
    // Options for QSqlDatabase::setConnectOptions.
    QString connectOptions() const;
};

// False, with a reason, when text is none of the forms above.
bool parseDatabaseUrl(const QString& text, DatabaseUrl* url, QString* error);

} // namespace tolvar::server

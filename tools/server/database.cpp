/*
 * Opens, prepares and closes a named Qt SQL connection to SQLite or PostgreSQL. Opening goes
 * through the driver check, registration, connection settings, the dialect's opening statements
 * and the migrations, and stops at the first failure with a text in *error. Once registered, the
 * name stays with Qt until closeDatabase() removes it.
 */
#include "database.h"

#include "migrations.h"
#include "sql_dialect.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tolvar::server {

QString sqliteFile(const DatabaseUrl& url, const QString& dataDir) {
    return url.path.isEmpty() ? QDir(dataDir).filePath(QStringLiteral("tolvar.db")) : url.path;
}

bool openDatabase(const DatabaseUrl& url, const QString& dataDir, const QString& connectionName,
                  QString* error) {
    const SqlDialect dialect(url.backend);
    if (!QSqlDatabase::isDriverAvailable(dialect.driverName())) {
        *error = url.isPostgres() ? QStringLiteral("the Qt PostgreSQL driver (QPSQL) is not "
                                                   "installed; on Debian: apt install "
                                                   "libqt6sql6-psql")
                                  : QStringLiteral("the Qt SQLite driver (QSQLITE) is not "
                                                   "installed; on Debian: apt install "
                                                   "libqt6sql6-sqlite");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
    if (url.isPostgres()) {
        db.setDatabaseName(url.name);
        db.setHostName(url.host);
        // Without a positive port the driver keeps its default.
        if (url.port > 0)
            db.setPort(url.port);
        db.setUserName(url.user);
        db.setPassword(url.password);
        db.setConnectOptions(url.connectOptions());
    } else {
        db.setDatabaseName(sqliteFile(url, dataDir));
    }
    if (!db.open()) {
        QString text = db.lastError().text();
        // The driver's message may quote the password. An empty one is skipped because an empty
        // search text matches at every position and would fill the message with stars.
        if (!url.password.isEmpty())
            text.replace(url.password, QStringLiteral("***"));
        *error = QStringLiteral("cannot open the database %1: %2").arg(url.text(), text);
        return false;
    }
    QSqlQuery q(db);
    // A statement that fails ends the opening before any migration runs.
    for (const QString& statement : dialect.onOpen()) {
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return migrateDatabase(db, error);
}

void closeDatabase(const QString& connectionName) {
    {
        // The handle has its own block because Qt wants no QSqlDatabase copy left when
        // removeDatabase() runs. Passing false keeps the lookup from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace tolvar::server

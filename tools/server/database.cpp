#include "database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace tolvar::server {

bool openDatabase(const QString& path, const QString& connectionName, QString* error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    const char* const schema[] = {
        "PRAGMA foreign_keys = ON",
        "CREATE TABLE IF NOT EXISTS accounts ("
        " id INTEGER PRIMARY KEY,"
        " name TEXT NOT NULL,"
        " name_key TEXT NOT NULL UNIQUE,"
        " salt BLOB NOT NULL,"
        " iterations INTEGER NOT NULL,"
        " digest BLOB NOT NULL,"
        " access INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE IF NOT EXISTS characters ("
        " id INTEGER PRIMARY KEY,"
        " account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,"
        " slot INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " name_key TEXT NOT NULL UNIQUE,"
        " class INTEGER NOT NULL,"
        " sex INTEGER NOT NULL,"
        " level INTEGER NOT NULL,"
        " sprite INTEGER NOT NULL,"
        " map INTEGER NOT NULL,"
        " x INTEGER NOT NULL,"
        " y INTEGER NOT NULL,"
        " dir INTEGER NOT NULL,"
        " UNIQUE (account_id, slot))",
        "CREATE TABLE IF NOT EXISTS bans ("
        " account_key TEXT PRIMARY KEY,"
        " account TEXT NOT NULL,"
        " character TEXT NOT NULL,"
        " banned_by TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS character_items ("
        " character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " slot INTEGER NOT NULL,"
        " item INTEGER NOT NULL,"
        " value INTEGER NOT NULL,"
        " durability INTEGER NOT NULL,"
        " PRIMARY KEY (character_id, slot))",
        "CREATE TABLE IF NOT EXISTS character_spells ("
        " character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
        " slot INTEGER NOT NULL,"
        " spell INTEGER NOT NULL,"
        " PRIMARY KEY (character_id, slot))",
    };
    QSqlQuery q(db);
    for (const char* statement : schema) {
        if (!q.exec(QString::fromLatin1(statement))) {
            *error = q.lastError().text();
            return false;
        }
    }
    // Play state came after the first databases: older ones gain the columns,
    // and their characters start afresh on their next entry.
    q.exec(QStringLiteral("PRAGMA table_info(characters)"));
    QStringList have;
    while (q.next())
        have.append(q.value(1).toString());
    for (const char* column : {"started", "hp", "mp", "sp", "str", "def", "speed", "magi", "exp",
                               "points", "pk", "weapon", "armor", "helmet", "shield"}) {
        if (have.contains(QLatin1String(column)))
            continue;
        if (!q.exec(
                QStringLiteral("ALTER TABLE characters ADD COLUMN %1 INTEGER NOT NULL DEFAULT 0")
                    .arg(QLatin1String(column)))) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

void closeDatabase(const QString& connectionName) {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace tolvar::server

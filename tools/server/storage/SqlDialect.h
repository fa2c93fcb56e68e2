#pragma once

#include "DatabaseUrl.h"

#include <QSqlDatabase>
#include <QStringList>

namespace tolvar::server {

// What the two back-ends spell differently. The stores' statements are
// written in the SQL both understand (bound parameters, INSERT ... RETURNING,
// INSERT ... ON CONFLICT DO UPDATE); everything else is asked of this.
class SqlDialect {
public:
    explicit SqlDialect(DatabaseUrl::Backend backend) : backend_(backend) {}
    // The dialect of an open connection, from its driver.
    static SqlDialect of(const QSqlDatabase& db);

    DatabaseUrl::Backend backend() const { return backend_; }
    QString driverName() const;
    // A generated 64-bit key column: "<name> ... PRIMARY KEY".
    QString idColumn(const QString& name) const;
    // A 64-bit integer column that refers to an id.
    QString bigintType() const;
    QString blobType() const;
    // Run on every new connection.
    QStringList onOpen() const;
    // Keeps a second server from migrating the same database at once
    // (inside the migration's transaction); empty where the file lock does it.
    QStringList lockForMigration() const;
    // After rows were written with their own ids, the next generated id must
    // come after them.
    QStringList afterExplicitIds(const QString& table, const QString& column) const;
    // Whether a table exists.
    bool hasTable(const QSqlDatabase& db, const QString& table) const;
    // The columns of a table, in their order.
    QStringList columns(const QSqlDatabase& db, const QString& table) const;

private:
    DatabaseUrl::Backend backend_;
};

} // namespace tolvar::server

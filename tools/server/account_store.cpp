/*
 * Keeps accounts, bans and server settings in an SQL database through Qt. Each method looks up the
 * connection named by connection_, prepares one statement, binds its values in the order of the
 * question marks and runs it. No rows are cached between calls, so each read goes to the database.
 * Names are matched through nameKey, while the name as typed is stored beside the key for display.
 */
#include "account_store.h"

#include "server_log.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tolvar::server {

namespace {

// Logs a failed statement and reports it as false, so callers can chain it with q.next() or a row
// count.
bool run(QSqlQuery& q) {
    if (q.exec())
        return true;
    qCWarning(lcServer) << "database:" << q.lastError().text();
    return false;
}

// Reads columns by position, so the SELECT lists in find and findById must keep the order id,
// name, salt, iterations, digest, access. The query has to stand on a row already.
Account accountFrom(const QSqlQuery& q) {
    Account a;
    a.id = q.value(0).toLongLong();
    a.name = q.value(1).toString();
    a.password.salt = q.value(2).toByteArray();
    a.password.iterations = q.value(3).toInt();
    a.password.digest = q.value(4).toByteArray();
    a.access = q.value(5).toInt();
    return a;
}

} // namespace

std::optional<Account> AccountStore::find(const QString& name) const {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT id, name, salt, iterations, digest, access FROM accounts "
                             "WHERE name_key = ?"));
    q.addBindValue(nameKey(name));
    if (run(q) && q.next())
        return accountFrom(q);
    // Reached both when no row matches and when the query fails; only the failure leaves a log
    // line.
    return std::nullopt;
}

std::optional<Account> AccountStore::findById(qint64 id) const {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT id, name, salt, iterations, digest, access FROM accounts "
                             "WHERE id = ?"));
    q.addBindValue(id);
    if (run(q) && q.next())
        return accountFrom(q);
    return std::nullopt;
}

// The id output is optional and is written only on success. Access is not part of the insert, so a
// new account starts with what the table itself supplies.
bool AccountStore::create(const QString& name, const PasswordDigest& password, qint64* id) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("INSERT INTO accounts (name, name_key, salt, iterations, digest) "
                             "VALUES (?, ?, ?, ?, ?) RETURNING id"));
    q.addBindValue(name);
    q.addBindValue(nameKey(name));
    q.addBindValue(password.salt);
    q.addBindValue(password.iterations);
    q.addBindValue(password.digest);
    // Calls exec directly instead of run, so a refused insert is not logged as a database error.
    // RETURNING hands the new id back as a result row, which next() must step onto before it can
    // be read.
    if (!q.exec() || !q.next())
        return false; // a taken name violates the unique key
    if (id)
        *id = q.value(0).toLongLong();
    return true;
}

bool AccountStore::remove(qint64 id) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("DELETE FROM accounts WHERE id = ?"));
    q.addBindValue(id);
    // A statement that runs but matches no id still counts as failure, hence the row count;
    // setPassword and setAccess do the same.
    return run(q) && q.numRowsAffected() == 1;
}

bool AccountStore::setPassword(qint64 id, const PasswordDigest& password) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(
        QStringLiteral("UPDATE accounts SET salt = ?, iterations = ?, digest = ? WHERE id = ?"));
    q.addBindValue(password.salt);
    q.addBindValue(password.iterations);
    q.addBindValue(password.digest);
    // Bound last because its placeholder stands in the WHERE clause, after the three new values.
    q.addBindValue(id);
    return run(q) && q.numRowsAffected() == 1;
}

bool AccountStore::setAccess(qint64 id, int access) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("UPDATE accounts SET access = ? WHERE id = ?"));
    q.addBindValue(access);
    q.addBindValue(id);
    return run(q) && q.numRowsAffected() == 1;
}

bool AccountStore::isBanned(const QString& accountName) const {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT 1 FROM bans WHERE account_key = ?"));
    q.addBindValue(nameKey(accountName));
    return run(q) && q.next();
}

// Banning an account again replaces the stored names instead of failing, so there is one row per
// account key. In the statement, excluded means the row that could not be inserted.
bool AccountStore::ban(const QString& accountName, const QString& characterName,
                       const QString& bannedBy) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("INSERT INTO bans (account_key, account, character, banned_by) "
                             "VALUES (?, ?, ?, ?) ON CONFLICT (account_key) DO UPDATE SET "
                             "account = excluded.account, character = excluded.character, "
                             "banned_by = excluded.banned_by"));
    q.addBindValue(nameKey(accountName));
    q.addBindValue(accountName);
    q.addBindValue(characterName);
    q.addBindValue(bannedBy);
    return run(q);
}

// Sorted by key, not by the displayed name. A failed query gives an empty list, the same as having
// no bans.
QList<BanEntry> AccountStore::bans() const {
    QList<BanEntry> list;
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(
        QStringLiteral("SELECT account, character, banned_by FROM bans ORDER BY account_key"));
    if (run(q))
        while (q.next())
            list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return list;
}

// Succeeds on an empty table too, since the row count is not checked.
bool AccountStore::clearBans() {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("DELETE FROM bans"));
    return run(q);
}

// The fallback covers a missing key and a failed query; a stored empty value is returned as it is.
QString AccountStore::setting(const QString& key, const QString& fallback) const {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    q.addBindValue(key);
    if (run(q) && q.next())
        return q.value(0).toString();
    return fallback;
}

// Inserts the key or overwrites its value in one statement, so callers need not check whether it
// exists.
bool AccountStore::setSetting(const QString& key, const QString& value) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("INSERT INTO settings (key, value) VALUES (?, ?) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    q.addBindValue(key);
    q.addBindValue(value);
    return run(q);
}

} // namespace tolvar::server

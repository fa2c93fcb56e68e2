/*
 * Runs the SQL for accounts, bans and settings. Each query method builds its own Statement on the
 * named connection, binds values in the order of the question marks and lets runLogged execute it;
 * the object itself caches no rows. Updates and deletes turn the outcome into a status through
 * written, while StoreRead keeps a failed read apart from one that found no row. Account names are
 * stored and looked up through nameKey.
 */
#include "AccountStore.h"

#include "Database.h"
#include "app/ServerLog.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tolvar::server {

namespace {

// Turns an executed statement into a status. With needsRow, success also requires exactly one
// affected row, so an UPDATE for an id that does not exist gives NotFound instead of Done. Callers
// pass false where the row count says nothing about success.
StoreWrite written(Statement& q, bool ok, bool needsRow = true) {
    if (ok)
        return {needsRow && q->numRowsAffected() != 1 ? StoreStatus::NotFound : StoreStatus::Done,
                {}};
    // A constraint failure is reported as Taken, whatever constraint it was; other failures become
    // Failed.
    return {q.failure() == SqlFailure::Constraint ? StoreStatus::Taken : StoreStatus::Failed,
            failureText(q)};
}

// Reads columns by position, so the SELECT lists in find and findById must keep the order id,
// name, salt, iterations, digest, access.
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

StoreRead<Account> AccountStore::find(const QString& name) const {
    Statement q(connection_,
                QStringLiteral("SELECT id, name, salt, iterations, digest, access FROM accounts "
                               "WHERE name_key = ?"));
    q.bind(nameKey(name));
    if (!runLogged(q, QStringLiteral("read the account \"%1\"").arg(name)))
        return StoreRead<Account>::failure(failureText(q));
    if (q->next())
        return accountFrom(q.query());
    return {};
}

StoreRead<Account> AccountStore::findById(qint64 id) const {
    Statement q(connection_,
                QStringLiteral("SELECT id, name, salt, iterations, digest, access FROM accounts "
                               "WHERE id = ?"));
    q.bind(id);
    if (!runLogged(q, QStringLiteral("read account %1").arg(id)))
        return StoreRead<Account>::failure(failureText(q));
    if (q->next())
        return accountFrom(q.query());
    return {};
}

StoreRead<CharacterOwner> AccountStore::ownerOf(const QString& characterName) const {
    Statement q(connection_,
                QStringLiteral("SELECT a.id, a.name, a.access, c.name FROM characters c "
                               "JOIN accounts a ON a.id = c.account_id WHERE c.name_key = ?"));
    // Character keys are folded with toLower when CharacterStore creates them, so the lookup has
    // to fold the same way.
    q.bind(characterName.toLower());
    if (!runLogged(q, QStringLiteral("read the owner of \"%1\"").arg(characterName)))
        return StoreRead<CharacterOwner>::failure(failureText(q));
    if (q->next())
        return CharacterOwner{q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toInt(),
                              q->value(3).toString()};
    return {};
}

StoreWrite AccountStore::create(const QString& name, const PasswordDigest& password, qint64* id) {
    Statement q(connection_,
                QStringLiteral("INSERT INTO accounts (name, name_key, salt, iterations, digest) "
                               "VALUES (?, ?, ?, ?, ?) RETURNING id"));
    q.bind(name);
    q.bind(nameKey(name));
    q.bind(password.salt);
    q.bind(password.iterations);
    q.bind(password.digest);
    // A taken name violates the unique key.
    if (!runLogged(q, QStringLiteral("create the account \"%1\"").arg(name)))
        return written(q, false);
    // A failure can also surface only when the returned row is fetched. runLogged has finished by
    // then, so this branch sorts and logs the error itself; a taken name is returned without a log
    // line.
    if (!q.next()) {
        if (q.failure() == SqlFailure::Constraint)
            return {StoreStatus::Taken, failureText(q)};
        qCWarning(lcServer).noquote() << "database: cannot create the account:" << failureText(q);
        return {StoreStatus::Failed, failureText(q)};
    }
    // Written only on success; on a failure the caller's variable keeps its value.
    if (id)
        *id = q->value(0).toLongLong();
    return {};
}

StoreWrite AccountStore::remove(qint64 id) {
    Statement q(connection_, QStringLiteral("DELETE FROM accounts WHERE id = ?"));
    q.bind(id);
    return written(q, runLogged(q, QStringLiteral("delete account %1").arg(id)));
}

StoreWrite AccountStore::setPassword(qint64 id, const PasswordDigest& password) {
    // Salt, iterations and digest change in one UPDATE, since a digest can only be checked with
    // the salt and rounds it was made with.
    Statement q(
        connection_,
        QStringLiteral("UPDATE accounts SET salt = ?, iterations = ?, digest = ? WHERE id = ?"));
    q.bind(password.salt);
    q.bind(password.iterations);
    q.bind(password.digest);
    q.bind(id);
    return written(q, runLogged(q, QStringLiteral("store the password of account %1").arg(id)));
}

StoreWrite AccountStore::setAccess(qint64 id, int access) {
    Statement q(connection_, QStringLiteral("UPDATE accounts SET access = ? WHERE id = ?"));
    q.bind(access);
    q.bind(id);
    return written(q, runLogged(q, QStringLiteral("set the access of account %1").arg(id)));
}

StoreRead<bool> AccountStore::banned(const QString& accountName) const {
    Statement q(connection_, QStringLiteral("SELECT 1 FROM bans WHERE account_key = ?"));
    q.bind(nameKey(accountName));
    if (!runLogged(q, QStringLiteral("read the bans of \"%1\"").arg(accountName)))
        return StoreRead<bool>::failure(failureText(q));
    // The presence of a row is the answer, so an account without a ban gives a successful false,
    // not an empty result.
    return q->next();
}

StoreWrite AccountStore::ban(const QString& accountName, const QString& characterName,
                             const QString& bannedBy) {
    // Banning an account again overwrites its entry: the conflict on account_key turns the insert
    // into an update with the new names.
    Statement q(connection_,
                QStringLiteral("INSERT INTO bans (account_key, account, character, banned_by) "
                               "VALUES (?, ?, ?, ?) ON CONFLICT (account_key) DO UPDATE SET "
                               "account = excluded.account, character = excluded.character, "
                               "banned_by = excluded.banned_by"));
    q.bind(nameKey(accountName));
    q.bind(accountName);
    q.bind(characterName);
    q.bind(bannedBy);
    return written(q, runLogged(q, QStringLiteral("ban \"%1\"").arg(accountName)), false);
}

// A failed read returns an empty list, the same as when nobody is banned.
QList<BanEntry> AccountStore::bans() const {
    QList<BanEntry> list;
    Statement q(
        connection_,
        QStringLiteral("SELECT account, character, banned_by FROM bans ORDER BY account_key"));
    if (runLogged(q, QStringLiteral("read the ban list")))
        while (q->next())
            list.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString()});
    return list;
}

StoreWrite AccountStore::clearBans() {
    Statement q(connection_, QStringLiteral("DELETE FROM bans"));
    // Clearing an already empty list affects no rows and still counts as Done.
    return written(q, runLogged(q, QStringLiteral("clear the ban list")), false);
}

QString AccountStore::setting(const QString& key, const QString& fallback) const {
    Statement q(connection_, QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    q.bind(key);
    // The fallback covers both a missing key and a failed read.
    if (runLogged(q, QStringLiteral("read the setting %1").arg(key)) && q->next())
        return q->value(0).toString();
    return fallback;
}

StoreWrite AccountStore::setSetting(const QString& key, const QString& value) {
    Statement q(connection_,
                QStringLiteral("INSERT INTO settings (key, value) VALUES (?, ?) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    q.bind(key);
    q.bind(value);
    return written(q, runLogged(q, QStringLiteral("store the setting %1").arg(key)), false);
}

} // namespace tolvar::server

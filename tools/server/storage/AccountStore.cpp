#include "AccountStore.h"

#include "Database.h"
#include "app/ServerLog.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tolvar::server {

namespace {

bool run(Statement& q) {
    if (q.exec())
        return true;
    qCWarning(lcServer) << "database:" << q->lastError().text();
    return false;
}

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
    Statement q(connection_,
                QStringLiteral("SELECT id, name, salt, iterations, digest, access FROM accounts "
                               "WHERE name_key = ?"));
    q.bind(nameKey(name));
    if (run(q) && q->next())
        return accountFrom(q.query());
    return std::nullopt;
}

std::optional<Account> AccountStore::findById(qint64 id) const {
    Statement q(connection_,
                QStringLiteral("SELECT id, name, salt, iterations, digest, access FROM accounts "
                               "WHERE id = ?"));
    q.bind(id);
    if (run(q) && q->next())
        return accountFrom(q.query());
    return std::nullopt;
}

std::optional<CharacterOwner> AccountStore::ownerOf(const QString& characterName) const {
    Statement q(connection_,
                QStringLiteral("SELECT a.id, a.name, a.access, c.name FROM characters c "
                               "JOIN accounts a ON a.id = c.account_id WHERE c.name_key = ?"));
    q.bind(characterName.toLower());
    if (run(q) && q->next())
        return CharacterOwner{q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toInt(),
                              q->value(3).toString()};
    return std::nullopt;
}

bool AccountStore::create(const QString& name, const PasswordDigest& password, qint64* id) {
    Statement q(connection_,
                QStringLiteral("INSERT INTO accounts (name, name_key, salt, iterations, digest) "
                               "VALUES (?, ?, ?, ?, ?) RETURNING id"));
    q.bind(name);
    q.bind(nameKey(name));
    q.bind(password.salt);
    q.bind(password.iterations);
    q.bind(password.digest);
    if (!q.exec() || !q->next())
        return false; // a taken name violates the unique key
    if (id)
        *id = q->value(0).toLongLong();
    return true;
}

bool AccountStore::remove(qint64 id) {
    Statement q(connection_, QStringLiteral("DELETE FROM accounts WHERE id = ?"));
    q.bind(id);
    return run(q) && q->numRowsAffected() == 1;
}

bool AccountStore::setPassword(qint64 id, const PasswordDigest& password) {
    Statement q(
        connection_,
        QStringLiteral("UPDATE accounts SET salt = ?, iterations = ?, digest = ? WHERE id = ?"));
    q.bind(password.salt);
    q.bind(password.iterations);
    q.bind(password.digest);
    q.bind(id);
    return run(q) && q->numRowsAffected() == 1;
}

bool AccountStore::setAccess(qint64 id, int access) {
    Statement q(connection_, QStringLiteral("UPDATE accounts SET access = ? WHERE id = ?"));
    q.bind(access);
    q.bind(id);
    return run(q) && q->numRowsAffected() == 1;
}

bool AccountStore::isBanned(const QString& accountName) const {
    Statement q(connection_, QStringLiteral("SELECT 1 FROM bans WHERE account_key = ?"));
    q.bind(nameKey(accountName));
    return run(q) && q->next();
}

bool AccountStore::ban(const QString& accountName, const QString& characterName,
                       const QString& bannedBy) {
    Statement q(connection_,
                QStringLiteral("INSERT INTO bans (account_key, account, character, banned_by) "
                               "VALUES (?, ?, ?, ?) ON CONFLICT (account_key) DO UPDATE SET "
                               "account = excluded.account, character = excluded.character, "
                               "banned_by = excluded.banned_by"));
    q.bind(nameKey(accountName));
    q.bind(accountName);
    q.bind(characterName);
    q.bind(bannedBy);
    return run(q);
}

QList<BanEntry> AccountStore::bans() const {
    QList<BanEntry> list;
    Statement q(
        connection_,
        QStringLiteral("SELECT account, character, banned_by FROM bans ORDER BY account_key"));
    if (run(q))
        while (q->next())
            list.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString()});
    return list;
}

bool AccountStore::clearBans() {
    Statement q(connection_, QStringLiteral("DELETE FROM bans"));
    return run(q);
}

QString AccountStore::setting(const QString& key, const QString& fallback) const {
    Statement q(connection_, QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    q.bind(key);
    if (run(q) && q->next())
        return q->value(0).toString();
    return fallback;
}

bool AccountStore::setSetting(const QString& key, const QString& value) {
    Statement q(connection_,
                QStringLiteral("INSERT INTO settings (key, value) VALUES (?, ?) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    q.bind(key);
    q.bind(value);
    return run(q);
}

} // namespace tolvar::server

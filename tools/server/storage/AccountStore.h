#pragma once

#include "PasswordHasher.h"

#include <QList>
#include <QString>

#include <optional>

namespace tolvar::server {

struct Account {
    qint64 id = 0;
    QString name;
    PasswordDigest password;
    int access = 0;
};

// The account a character belongs to, found by the character's name.
struct CharacterOwner {
    qint64 accountId = 0;
    QString accountName;
    int access = 0;
    QString characterName; // as stored
};

struct BanEntry {
    QString account;
    QString character;
    QString bannedBy;
};

// Accounts, bans and server settings in the database. Names are unique
// without regard to case; every value reaches SQL as a bound parameter.
class AccountStore {
public:
    explicit AccountStore(QString connectionName) : connection_(std::move(connectionName)) {}

    std::optional<Account> find(const QString& name) const;
    std::optional<Account> findById(qint64 id) const;
    // Without regard to case, as character names are unique.
    std::optional<CharacterOwner> ownerOf(const QString& characterName) const;
    // False when the name is taken or the database refuses.
    bool create(const QString& name, const PasswordDigest& password, qint64* id = nullptr);
    bool remove(qint64 id);
    // A new digest for the same password (more rounds).
    bool setPassword(qint64 id, const PasswordDigest& password);
    bool setAccess(qint64 id, int access);

    bool isBanned(const QString& accountName) const;
    bool ban(const QString& accountName, const QString& characterName, const QString& bannedBy);
    QList<BanEntry> bans() const;
    bool clearBans();

    QString setting(const QString& key, const QString& fallback) const;
    bool setSetting(const QString& key, const QString& value);

    static QString nameKey(const QString& name) { return name.toLower(); }

private:
    QString connection_;
};

} // namespace tolvar::server

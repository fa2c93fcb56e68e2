#pragma once

#include "PasswordHasher.h"
#include "StoreResult.h"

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

    // Each read tells a storage failure apart from "no such account"; each
    // write a taken name or a missing row apart from a storage failure. A
    // failure is logged once, here, with what it stopped.
    StoreRead<Account> find(const QString& name) const;
    StoreRead<Account> findById(qint64 id) const;
    // Without regard to case, as character names are unique.
    StoreRead<CharacterOwner> ownerOf(const QString& characterName) const;
    // Taken when the name is.
    StoreWrite create(const QString& name, const PasswordDigest& password, qint64* id = nullptr);
    StoreWrite remove(qint64 id);
    // A new digest for the same password (more rounds).
    StoreWrite setPassword(qint64 id, const PasswordDigest& password);
    StoreWrite setAccess(qint64 id, int access);

    // Done with true or false, or Failed.
    StoreRead<bool> banned(const QString& accountName) const;
    // Banned, or false when that cannot be read.
    bool isBanned(const QString& accountName) const {
        const StoreRead<bool> b = banned(accountName);
        return b && *b;
    }
    StoreWrite ban(const QString& accountName, const QString& characterName,
                   const QString& bannedBy);
    QList<BanEntry> bans() const;
    StoreWrite clearBans();

    QString setting(const QString& key, const QString& fallback) const;
    StoreWrite setSetting(const QString& key, const QString& value);

    static QString nameKey(const QString& name) { return name.toLower(); }

private:
    QString connection_;
};

} // namespace tolvar::server

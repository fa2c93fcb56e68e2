/*
 * Reads and writes rows of the characters table over the Qt SQL connection named by connection_,
 * preparing a new query in each method. Reads share one column list and one row decoder, which
 * must agree in order. Failed statements come back as empty slots, nullopt or false. They are
 * logged by run(), except in create(), where a refused insert is an expected answer.
 */
#include "character_store.h"

#include "server_log.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tolvar::server {

namespace {

// recordFrom() reads these by position, so a column added or moved here needs the same change
// there.
const QString columns =
    QStringLiteral("id, account_id, slot, name, class, sex, level, sprite, map, x, y, dir");

CharacterRecord recordFrom(const QSqlQuery& q) {
    CharacterRecord c;
    c.id = q.value(0).toLongLong();
    c.accountId = q.value(1).toLongLong();
    c.slot = q.value(2).toInt();
    c.name = q.value(3).toString();
    c.classNumber = q.value(4).toInt();
    c.sex = q.value(5).toInt();
    c.level = q.value(6).toInt();
    c.sprite = q.value(7).toInt();
    c.map = q.value(8).toInt();
    c.x = q.value(9).toInt();
    c.y = q.value(10).toInt();
    c.dir = q.value(11).toInt();
    return c;
}

bool run(QSqlQuery& q) {
    if (q.exec())
        return true;
    qCWarning(lcServer) << "database:" << q.lastError().text();
    return false;
}

} // namespace

std::array<std::optional<CharacterRecord>, MAX_CHARS> CharacterStore::list(qint64 accountId) const {
    std::array<std::optional<CharacterRecord>, MAX_CHARS> result;
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT ") + columns +
              QStringLiteral(" FROM characters WHERE account_id = ?"));
    q.addBindValue(accountId);
    if (run(q)) {
        while (q.next()) {
            CharacterRecord c = recordFrom(q);
            // Slots count from 1 and the array from 0, so slot 1 lands in result[0]. A row outside
            // 1..MAX_CHARS is dropped instead of being written past the array.
            if (c.slot >= 1 && c.slot <= MAX_CHARS)
                result[c.slot - 1] = c;
        }
    }
    return result;
}

std::optional<CharacterRecord> CharacterStore::findByName(const QString& name) const {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT ") + columns +
              QStringLiteral(" FROM characters WHERE name_key = ?"));
    // name_key holds the lower-cased name written by create(), so "Anna" and "ANNA" find the same
    // row.
    q.addBindValue(name.toLower());
    if (run(q) && q.next())
        return recordFrom(q);
    return std::nullopt;
}

bool CharacterStore::create(CharacterRecord& c) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("INSERT INTO characters (account_id, slot, name, name_key, class, "
                             "sex, level, sprite, map, x, y, dir) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Placeholders are filled by position, so this order must follow the column list above.
    for (const QVariant& v :
         {QVariant(c.accountId), QVariant(c.slot), QVariant(c.name), QVariant(c.name.toLower()),
          QVariant(c.classNumber), QVariant(c.sex), QVariant(c.level), QVariant(c.sprite),
          QVariant(c.map), QVariant(c.x), QVariant(c.y), QVariant(c.dir)})
        q.addBindValue(v);
    if (!q.exec())
        return false; // slot in use or name taken: unique keys
    // The caller's record receives its new key, which savePlace() later needs to find the row.
    c.id = q.lastInsertId().toLongLong();
    return true;
}

bool CharacterStore::remove(qint64 accountId, int slot) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("DELETE FROM characters WHERE account_id = ? AND slot = ?"));
    q.addBindValue(accountId);
    q.addBindValue(slot);
    // Deleting from an empty slot runs without error but touches no row, so it gives false too.
    return run(q) && q.numRowsAffected() == 1;
}

// True means the statement ran, even if no row has this id. Level, name and class are not written.
bool CharacterStore::savePlace(const CharacterRecord& c) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("UPDATE characters SET sprite = ?, map = ?, x = ?, y = ?, dir = ? "
                             "WHERE id = ?"));
    q.addBindValue(c.sprite);
    q.addBindValue(c.map);
    q.addBindValue(c.x);
    q.addBindValue(c.y);
    q.addBindValue(c.dir);
    q.addBindValue(c.id);
    return run(q);
}

} // namespace tolvar::server

#include "CharacterStore.h"

#include "Database.h"
#include "app/ServerLog.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace tolvar::server {

namespace {

const QString columns =
    QStringLiteral("id, account_id, slot, name, class, sex, level, sprite, map, x, y, dir, "
                   "started, hp, mp, sp, str, def, speed, magi, exp, points, pk, "
                   "weapon, armor, helmet, shield");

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
    c.started = q.value(12).toBool();
    c.hp = q.value(13).toInt();
    c.mp = q.value(14).toInt();
    c.sp = q.value(15).toInt();
    c.str = q.value(16).toInt();
    c.def = q.value(17).toInt();
    c.speed = q.value(18).toInt();
    c.magi = q.value(19).toInt();
    c.exp = q.value(20).toInt();
    c.points = q.value(21).toInt();
    c.pk = q.value(22).toBool();
    for (int k = 0; k < EQUIPMENT_SLOTS; ++k)
        c.equipment[k] = std::clamp(q.value(23 + k).toInt(), 0, MAX_INV);
    return c;
}

bool runLogged(Statement& q) {
    if (q.exec())
        return true;
    qCWarning(lcServer) << "database:" << q->lastError().text();
    return false;
}

// The columns save() writes to the character's own row.
bool sameRow(const CharacterRecord& a, const CharacterRecord& b) {
    return a.level == b.level && a.sprite == b.sprite && a.map == b.map && a.x == b.x &&
           a.y == b.y && a.dir == b.dir && a.started == b.started && a.hp == b.hp && a.mp == b.mp &&
           a.sp == b.sp && a.str == b.str && a.def == b.def && a.speed == b.speed &&
           a.magi == b.magi && a.exp == b.exp && a.points == b.points && a.pk == b.pk &&
           a.equipment == b.equipment;
}

} // namespace

std::array<std::optional<CharacterRecord>, MAX_CHARS> CharacterStore::list(qint64 accountId) const {
    std::array<std::optional<CharacterRecord>, MAX_CHARS> result;
    Statement q(connection_, QStringLiteral("SELECT ") + columns +
                                 QStringLiteral(" FROM characters WHERE account_id = ?"));
    q.bind(accountId);
    if (runLogged(q)) {
        while (q->next()) {
            CharacterRecord c = recordFrom(q.query());
            if (c.slot >= 1 && c.slot <= MAX_CHARS)
                result[c.slot - 1] = c;
        }
    }
    return result;
}

std::optional<CharacterRecord> CharacterStore::findByName(const QString& name) const {
    Statement q(connection_, QStringLiteral("SELECT ") + columns +
                                 QStringLiteral(" FROM characters WHERE name_key = ?"));
    q.bind(name.toLower());
    if (runLogged(q) && q->next())
        return recordFrom(q.query());
    return std::nullopt;
}

bool CharacterStore::create(CharacterRecord& c) {
    Statement q(connection_,
                QStringLiteral("INSERT INTO characters (account_id, slot, name, name_key, class, "
                               "sex, level, sprite, map, x, y, dir) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    for (const QVariant& v :
         {QVariant(c.accountId), QVariant(c.slot), QVariant(c.name), QVariant(c.name.toLower()),
          QVariant(c.classNumber), QVariant(c.sex), QVariant(c.level), QVariant(c.sprite),
          QVariant(c.map), QVariant(c.x), QVariant(c.y), QVariant(c.dir)})
        q.bind(v);
    if (!q.exec() || !q->next())
        return false; // slot in use or name taken: unique keys
    c.id = q->value(0).toLongLong();
    return true;
}

bool CharacterStore::remove(qint64 accountId, int slot) {
    Statement q(connection_,
                QStringLiteral("DELETE FROM characters WHERE account_id = ? AND slot = ?"));
    q.bind(accountId);
    q.bind(slot);
    return runLogged(q) && q->numRowsAffected() == 1;
}

bool CharacterStore::save(const CharacterRecord& c, const CharacterRecord* stored) {
    if (stored && stored->id != c.id)
        stored = nullptr;
    const bool row = !stored || !sameRow(c, *stored);
    const bool items = !stored || !(c.inventory == stored->inventory);
    const bool spells = !stored || c.spells != stored->spells;
    if (!row && !items && !spells)
        return true;
    QSqlDatabase db = QSqlDatabase::database(connection_);
    if (!db.transaction()) {
        qCWarning(lcServer) << "database:" << db.lastError().text();
        return false;
    }
    bool ok = true;
    if (row) {
        Statement update(
            connection_,
            QStringLiteral("UPDATE characters SET level = ?, sprite = ?, map = ?, x = ?, y = ?, "
                           "dir = ?, started = ?, hp = ?, mp = ?, sp = ?, str = ?, def = ?, "
                           "speed = ?, magi = ?, exp = ?, points = ?, pk = ?, weapon = ?, "
                           "armor = ?, helmet = ?, shield = ? WHERE id = ?"));
        // Flags as numbers: PostgreSQL takes no boolean into an INTEGER column.
        for (const QVariant& v : {QVariant(c.level),
                                  QVariant(c.sprite),
                                  QVariant(c.map),
                                  QVariant(c.x),
                                  QVariant(c.y),
                                  QVariant(c.dir),
                                  QVariant(int(c.started)),
                                  QVariant(c.hp),
                                  QVariant(c.mp),
                                  QVariant(c.sp),
                                  QVariant(c.str),
                                  QVariant(c.def),
                                  QVariant(c.speed),
                                  QVariant(c.magi),
                                  QVariant(c.exp),
                                  QVariant(c.points),
                                  QVariant(int(c.pk)),
                                  QVariant(c.equipment[0]),
                                  QVariant(c.equipment[1]),
                                  QVariant(c.equipment[2]),
                                  QVariant(c.equipment[3]),
                                  QVariant(c.id)})
            update.bind(v);
        ok = runLogged(update);
    }
    if (ok && items) {
        Statement q(connection_,
                    QStringLiteral("DELETE FROM character_items WHERE character_id = ?"));
        q.bind(c.id);
        ok = runLogged(q);
    }
    for (int slot = 1; ok && items && slot <= MAX_INV; ++slot) {
        const InventorySlot& item = c.inventory[slot];
        if (item.Num == 0)
            continue;
        Statement q(connection_,
                    QStringLiteral("INSERT INTO character_items (character_id, slot, item, value, "
                                   "durability) VALUES (?, ?, ?, ?, ?)"));
        q.bind(c.id);
        q.bind(slot);
        q.bind(int(item.Num));
        q.bind(item.Value);
        q.bind(int(item.Dur));
        ok = runLogged(q);
    }
    if (ok && spells) {
        Statement q(connection_,
                    QStringLiteral("DELETE FROM character_spells WHERE character_id = ?"));
        q.bind(c.id);
        ok = runLogged(q);
    }
    for (int slot = 1; ok && spells && slot <= MAX_PLAYER_SPELLS; ++slot) {
        if (c.spells[slot - 1] == 0)
            continue;
        Statement q(connection_, QStringLiteral("INSERT INTO character_spells (character_id, "
                                                "slot, spell) VALUES (?, ?, ?)"));
        q.bind(c.id);
        q.bind(slot);
        q.bind(c.spells[slot - 1]);
        ok = runLogged(q);
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

bool CharacterStore::loadInventory(CharacterRecord& c) const {
    Statement q(
        connection_,
        QStringLiteral(
            "SELECT slot, item, value, durability FROM character_items WHERE character_id = ?"));
    q.bind(c.id);
    c.inventory = {};
    if (!runLogged(q))
        return false;
    while (q->next()) {
        const int slot = q->value(0).toInt();
        const int item = q->value(1).toInt();
        if (!c.inventory.inRange(slot) || item < 1 || item > MAX_ITEMS)
            continue;
        c.inventory[slot] = {uint8_t(item), q->value(2).toInt(),
                             int16_t(std::clamp(q->value(3).toInt(), -32768, 32767))};
    }
    c.spells = {};
    Statement spells(connection_, QStringLiteral("SELECT slot, spell FROM character_spells "
                                                 "WHERE character_id = ?"));
    spells.bind(c.id);
    if (!runLogged(spells))
        return false;
    while (spells->next()) {
        const int slot = spells->value(0).toInt();
        const int spell = spells->value(1).toInt();
        if (slot >= 1 && slot <= MAX_PLAYER_SPELLS && spell >= 1 && spell <= MAX_SPELLS)
            c.spells[slot - 1] = spell;
    }
    return true;
}

} // namespace tolvar::server

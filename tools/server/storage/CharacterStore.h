#pragma once

#include "net/ServerProtocol.h"
#include "protocol/Records.h"

#include <QString>

#include <array>
#include <optional>

namespace tolvar::server {

struct CharacterRecord {
    qint64 id = 0;
    qint64 accountId = 0;
    int slot = 0; // 1..MAX_CHARS
    QString name;
    int classNumber = 1;
    int sex = 0;
    int level = 1;
    int sprite = 0;
    int map = 0;
    int x = 0;
    int y = 0;
    int dir = DIR_DOWN;

    // What play changes, saved with the place. A character that has never
    // played has started false: its first entry fills vitals, statistics and
    // the starting inventory from its class.
    bool started = false;
    int hp = 0, mp = 0, sp = 0;
    int str = 0, def = 0, speed = 0, magi = 0;
    int exp = 0;
    int points = 0; // training points not yet spent
    bool pk = false;
    // Worn items by EquipmentSlot - 1: inventory slot numbers, 0 for none.
    std::array<int, EQUIPMENT_SLOTS> equipment{};
    Table<InventorySlot, MAX_INV> inventory;
    std::array<int, MAX_PLAYER_SPELLS> spells{}; // spell numbers by spell slot - 1

    // What a click on the map last picked (kind: SpellAnimation's 1 player,
    // 2 map NPC; index: player index or NPC slot); not saved.
    struct Target {
        int kind = 0;
        int index = 0;
    } target;
    // The party in play (0 for none) and who last invited this character;
    // not saved: a party ends with the session.
    int party = 0;
    int invitedTo = 0;
    // Where an empty pick-up was last answered, and until when a repeat of
    // it (a key held down) goes unanswered; not saved.
    struct Spot {
        int map = 0, x = -1, y = -1;
        bool operator==(const Spot&) const = default;
    } toldNothingHere;
    qint64 toldNothingUntil = 0;

    // Pace and timers of the character in play (milliseconds); not saved.
    struct Timers {
        qint64 nextAttack = 0;
        qint64 nextPickUp = 0;
        qint64 nextRegen = 0;
        qint64 nextSave = 0;
        qint64 fightUntil = 0;
        qint64 nextCast = 0;
    } timers;
};

// The characters of every account, three slots each; names unique without
// regard to case.
class CharacterStore {
public:
    explicit CharacterStore(QString connectionName) : connection_(std::move(connectionName)) {}

    std::array<std::optional<CharacterRecord>, MAX_CHARS> list(qint64 accountId) const;
    std::optional<CharacterRecord> findByName(const QString& name) const;
    // False when the slot is in use, the name is taken or the database refuses.
    bool create(CharacterRecord& record);
    bool remove(qint64 accountId, int slot);
    // Saves place, play state and inventory in one transaction: a character
    // is stored whole or not at all. Given what the database holds of it now
    // (as loaded or last saved), only the parts that differ are written, and
    // nothing at all when none does.
    bool save(const CharacterRecord& record, const CharacterRecord* stored = nullptr);
    // Reads the inventory and the spells of a listed or found character.
    bool loadInventory(CharacterRecord& record) const;

private:
    QString connection_;
};

} // namespace tolvar::server

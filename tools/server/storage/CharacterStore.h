#pragma once

#include "StoreResult.h"
#include "net/ServerProtocol.h"
#include "protocol/Records.h"

#include <QString>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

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

class SaveQueue;

// The characters of an account by slot - 1, or a storage failure.
struct CharacterList {
    std::array<std::optional<CharacterRecord>, MAX_CHARS> bySlot;
    bool failed = false;
    QString error;

    const std::optional<CharacterRecord>& operator[](std::size_t k) const { return bySlot[k]; }
};

// The characters of every account, three slots each; names unique without
// regard to case.
//
// Saves go through a queue (SaveQueue): written at once while the database
// takes them, in order and retried until written when it does not; every
// read here sees the newest queued state of a character.
class CharacterStore {
public:
    explicit CharacterStore(QString connectionName);
    ~CharacterStore();
    CharacterStore(const CharacterStore&) = delete;
    CharacterStore& operator=(const CharacterStore&) = delete;

    CharacterList list(qint64 accountId) const;
    StoreRead<CharacterRecord> findByName(const QString& name) const;
    // Taken when the slot is in use or the name is taken.
    StoreWrite create(CharacterRecord& record);
    StoreWrite remove(qint64 accountId, int slot);
    // Queues the character's place, play state, inventory and spells to be
    // written in one transaction, after every save queued before; a
    // character is stored whole or not at all, and only what differs from
    // what the database holds is written. True when written now.
    bool save(const CharacterRecord& record);
    // Reads the inventory and the spells of a listed or found character;
    // false, with nothing of them kept, when they cannot be read whole.
    bool loadInventory(CharacterRecord& record) const;

    // Saves waiting for the database.
    int waitingSaves() const;
    // Tries to write every waiting save until done or waitMs has passed;
    // false, with the characters whose saves are lost logged, when some are
    // left (a stop).
    bool flushSaves(int waitMs);

private:
    bool writeBatch(const std::vector<const CharacterRecord*>& records,
                    const std::vector<const CharacterRecord*>& stored, QString* error);
    bool writeOne(const CharacterRecord& c, const CharacterRecord* stored);
    void scheduleRetry() const;

    QString connection_;
    std::unique_ptr<SaveQueue> saves_;
    mutable QTimer retryTimer_; // started from reads too
};

} // namespace tolvar::server

/*
 * Reads and writes characters in the database, with a SaveQueue between the game and the writes.
 * save hands a record to the queue, which calls back into writeBatch and writeOne; what cannot be
 * written stays waiting, and retryTimer_ tries again. A waiting save is newer than its database
 * row, so list, findByName and loadInventory all prefer the queue's pending record. Records built
 * from a database row lack inventory and spells until loadInventory fills them in. flushSaves
 * blocks until the queue is written or time runs out.
 */
#include "CharacterStore.h"

#include "Database.h"
#include "SaveQueue.h"
#include "app/ServerLog.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace tolvar::server {

namespace {

// The order here fixes the indexes that recordFrom uses: level is 6, and the equipment starts at
// 23 with weapon. A column inserted in the middle shifts those behind it.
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
    // Equipment entries are inventory slot numbers, so a stored value outside 0 to MAX_INV is
    // pulled back into that range before anything indexes with it.
    for (int k = 0; k < EQUIPMENT_SLOTS; ++k)
        c.equipment[k] = std::clamp(q.value(23 + k).toInt(), 0, MAX_INV);
    return c;
}

// The columns save() writes to the character's own row.
bool sameRow(const CharacterRecord& a, const CharacterRecord& b) {
    // A column added to the UPDATE in writeOne must be compared here as well, or a change to it
    // alone would not be written. Account, slot, name, class and sex are absent because a save
    // does not write them.
    return a.level == b.level && a.sprite == b.sprite && a.map == b.map && a.x == b.x &&
           a.y == b.y && a.dir == b.dir && a.started == b.started && a.hp == b.hp && a.mp == b.mp &&
           a.sp == b.sp && a.str == b.str && a.def == b.def && a.speed == b.speed &&
           a.magi == b.magi && a.exp == b.exp && a.points == b.points && a.pk == b.pk &&
           a.equipment == b.equipment;
}

} // namespace

CharacterStore::CharacterStore(QString connectionName)
    : connection_(std::move(connectionName)),
      saves_(std::make_unique<SaveQueue>(
          [this](const std::vector<SaveQueue::Item>& batch, QString* error) {
              // The two lists run in parallel: stored[k] is the state that records[k] is compared
              // with, and may be null. They hold borrowed pointers that are used only during this
              // call.
              std::vector<const CharacterRecord*> records, stored;
              for (const SaveQueue::Item& item : batch) {
                  records.push_back(item.record);
                  stored.push_back(item.stored);
              }
              return writeBatch(records, stored, error);
          })) {
    retryTimer_.setSingleShot(true);
    QObject::connect(&retryTimer_, &QTimer::timeout, [this] {
        // The timer fires once per start, so it must be armed again here if saves are still
        // waiting.
        saves_->retry();
        scheduleRetry();
    });
}

CharacterStore::~CharacterStore() = default;

void CharacterStore::scheduleRetry() const {
    const qint64 in = saves_->nextTryInMs();
    // A negative time stops the timer. Otherwise a running timer is left alone, so frequent saves
    // cannot keep pushing the retry back, and the 10 ms floor stops an overdue try from spinning
    // the event loop.
    if (in < 0)
        retryTimer_.stop();
    else if (!retryTimer_.isActive())
        retryTimer_.start(int(std::max<qint64>(10, in)));
}

int CharacterStore::waitingSaves() const {
    return saves_->size();
}

bool CharacterStore::flushSaves(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    // Flushing comes before the deadline check, so even a wait of 0 gets one attempt. With 250 ms
    // and quick failures the tries fall at about 0, 100, 200 and 300 ms, and the thread sleeps in
    // between.
    while (!saves_->flush()) {
        if (deadline.hasExpired()) {
            qCCritical(lcServer).noquote()
                << "database: the saves of" << saves_->waitingNames().join(QStringLiteral(", "))
                << "could not be written before the stop (" + saves_->lastError() + ")";
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

CharacterList CharacterStore::list(qint64 accountId) const {
    CharacterList result;
    Statement q(connection_, QStringLiteral("SELECT ") + columns +
                                 QStringLiteral(" FROM characters WHERE account_id = ?"));
    q.bind(accountId);
    if (!runLogged(q, QStringLiteral("list the characters of account %1").arg(accountId))) {
        result.failed = true;
        result.error = failureText(q);
        return result;
    }
    // The database answers again: waiting saves need not sit out their
    // back-off (a player logging in after an outage).
    if (!saves_->isEmpty()) {
        saves_->tryNow();
        // Runs only once control is back in the event loop, so the loop below still sees the
        // waiting saves. With retryTimer_ as its context, the call is dropped if the store is
        // destroyed first.
        QTimer::singleShot(0, &retryTimer_, [this] {
            saves_->retry();
            scheduleRetry();
        });
    }
    while (q->next()) {
        CharacterRecord c = recordFrom(q.query());
        if (const CharacterRecord* waiting = saves_->pending(c.id))
            c = *waiting;
        if (c.slot >= 1 && c.slot <= MAX_CHARS)
            result.bySlot[c.slot - 1] = c;
    }
    return result;
}

StoreRead<CharacterRecord> CharacterStore::findByName(const QString& name) const {
    Statement q(connection_, QStringLiteral("SELECT ") + columns +
                                 QStringLiteral(" FROM characters WHERE name_key = ?"));
    q.bind(name.toLower());
    if (!runLogged(q, QStringLiteral("read the character \"%1\"").arg(name)))
        return StoreRead<CharacterRecord>::failure(failureText(q));
    if (!q->next())
        return {};
    const CharacterRecord c = recordFrom(q.query());
    if (const CharacterRecord* waiting = saves_->pending(c.id))
        return *waiting;
    return c;
}

// Inserts only the starting columns; the others are left to the table, and inventory and spells
// are not written here. c.id is set only on success, so a failed call leaves the record unchanged.
StoreWrite CharacterStore::create(CharacterRecord& c) {
    Statement q(connection_,
                QStringLiteral("INSERT INTO characters (account_id, slot, name, name_key, class, "
                               "sex, level, sprite, map, x, y, dir) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    for (const QVariant& v :
         {QVariant(c.accountId), QVariant(c.slot), QVariant(c.name), QVariant(c.name.toLower()),
          QVariant(c.classNumber), QVariant(c.sex), QVariant(c.level), QVariant(c.sprite),
          QVariant(c.map), QVariant(c.x), QVariant(c.y), QVariant(c.dir)})
        q.bind(v);
    // A slot in use or a taken name violates a unique key.
    if (!runLogged(q, QStringLiteral("create the character \"%1\"").arg(c.name)))
        return {q.failure() == SqlFailure::Constraint ? StoreStatus::Taken : StoreStatus::Failed,
                failureText(q)};
    if (!q.next()) {
        if (q.failure() == SqlFailure::Constraint)
            return {StoreStatus::Taken, failureText(q)};
        qCWarning(lcServer).noquote() << "database: cannot create the character:" << failureText(q);
        return {StoreStatus::Failed, failureText(q)};
    }
    c.id = q->value(0).toLongLong();
    return {};
}

StoreWrite CharacterStore::remove(qint64 accountId, int slot) {
    // RETURNING gives the id of the deleted row, which the caller knows only by account and slot
    // and which the queue needs below.
    Statement q(connection_, QStringLiteral("DELETE FROM characters WHERE account_id = ? AND "
                                            "slot = ? RETURNING id"));
    q.bind(accountId);
    q.bind(slot);
    if (!runLogged(q, QStringLiteral("delete the character in slot %1 of account %2")
                          .arg(slot)
                          .arg(accountId)))
        return {StoreStatus::Failed, failureText(q)};
    if (!q.next()) {
        // No row and no error means that the slot was empty.
        if (q.failure() == SqlFailure::None)
            return {StoreStatus::NotFound, {}};
        qCWarning(lcServer).noquote() << "database: cannot delete a character:" << failureText(q);
        return {StoreStatus::Failed, failureText(q)};
    }
    // A save still waiting for this character would otherwise be tried against a row that no
    // longer exists.
    saves_->forget(q->value(0).toLongLong());
    return {};
}

bool CharacterStore::save(const CharacterRecord& record) {
    const bool written = saves_->save(record);
    // Runs whether or not the write succeeded: it arms the timer if a save has to wait and stops
    // it when nothing is left to try.
    scheduleRetry();
    return written;
}

bool CharacterStore::writeBatch(const std::vector<const CharacterRecord*>& records,
                                const std::vector<const CharacterRecord*>& stored, QString* error) {
    SqlFailure failed = SqlFailure::None;
    return inTransaction(
        connection_,
        [&] {
            for (std::size_t k = 0; k < records.size(); ++k)
                if (!writeOne(*records[k], stored[k]))
                    return false;
            return true;
        },
        &failed, error);
}

// One character's part of a batch, in the batch's transaction.
bool CharacterStore::writeOne(const CharacterRecord& c, const CharacterRecord* stored) {
    // A stored state of another character is no basis for comparison; without one, all three parts
    // are written.
    if (stored && stored->id != c.id)
        stored = nullptr;
    const bool row = !stored || !sameRow(c, *stored);
    const bool items = !stored || !(c.inventory == stored->inventory);
    const bool spells = !stored || c.spells != stored->spells;
    if (!row && !items && !spells)
        return true;
    const QString what = QStringLiteral("save \"%1\"").arg(c.name);
    bool ok = true;
    bool gone = false;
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
        ok = runLogged(update, what);
        // Only a statement that ran and matched no row means the character is gone; a failed one
        // leaves gone false and ends in a false result.
        gone = ok && update->numRowsAffected() == 0;
    } else {
        // Without the UPDATE there is no row count to judge by, so the character's existence is
        // asked for before its items or spells are rewritten.
        Statement exists(connection_, QStringLiteral("SELECT 1 FROM characters WHERE id = ?"));
        exists.bind(c.id);
        ok = runLogged(exists, what);
        gone = ok && !exists->next();
    }
    // A character deleted meanwhile (with its account): its save goes, and
    // does not hold up the saves behind it.
    if (gone) {
        qCWarning(lcServer).noquote()
            << "database: the save of" << c.name << "is dropped: the character is gone";
        return true;
    }
    // Items are replaced as a whole: all rows go, then the filled slots are inserted. A slot
    // emptied since the last save thus disappears without a delete of its own.
    if (ok && items) {
        Statement q(connection_,
                    QStringLiteral("DELETE FROM character_items WHERE character_id = ?"));
        q.bind(c.id);
        ok = runLogged(q, what);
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
        ok = runLogged(q, what);
    }
    if (ok && spells) {
        Statement q(connection_,
                    QStringLiteral("DELETE FROM character_spells WHERE character_id = ?"));
        q.bind(c.id);
        ok = runLogged(q, what);
    }
    for (int slot = 1; ok && spells && slot <= MAX_PLAYER_SPELLS; ++slot) {
        // Spell slots are stored from 1 while the array starts at 0: spells[0] is written as slot
        // 1.
        if (c.spells[slot - 1] == 0)
            continue;
        Statement q(connection_, QStringLiteral("INSERT INTO character_spells (character_id, "
                                                "slot, spell) VALUES (?, ?, ?)"));
        q.bind(c.id);
        q.bind(slot);
        q.bind(c.spells[slot - 1]);
        ok = runLogged(q, what);
    }
    return ok;
}

bool CharacterStore::loadInventory(CharacterRecord& c) const {
    if (const CharacterRecord* waiting = saves_->pending(c.id)) {
        c.inventory = waiting->inventory;
        c.spells = waiting->spells;
        return true;
    }
    // Kept so that a failure in either query gives the caller back its record as it came, never a
    // half-filled one.
    const CharacterRecord listed = c;
    Statement q(
        connection_,
        QStringLiteral(
            "SELECT slot, item, value, durability FROM character_items WHERE character_id = ?"));
    q.bind(c.id);
    // Only filled slots have rows, so anything left in c from before would survive the load unless
    // cleared.
    c.inventory = {};
    c.spells = {};
    const QString what = QStringLiteral("read the inventory of \"%1\"").arg(c.name);
    if (!runLogged(q, what)) {
        c = listed;
        return false;
    }
    while (q->next()) {
        const int slot = q->value(0).toInt();
        const int item = q->value(1).toInt();
        // The item number is checked before the cast to uint8_t below, which would wrap a value
        // such as 300 to 44, a different item.
        if (!c.inventory.inRange(slot) || item < 1 || item > MAX_ITEMS)
            continue;
        // The durability is clamped, not cast alone: 40000 becomes 32767 where a bare cast would
        // give -25536.
        c.inventory[slot] = {uint8_t(item), q->value(2).toInt(),
                             int16_t(std::clamp(q->value(3).toInt(), -32768, 32767))};
    }
    Statement spells(connection_, QStringLiteral("SELECT slot, spell FROM character_spells "
                                                 "WHERE character_id = ?"));
    spells.bind(c.id);
    if (!runLogged(spells, what)) {
        c = listed;
        return false;
    }
    while (spells->next()) {
        const int slot = spells->value(0).toInt();
        const int spell = spells->value(1).toInt();
        if (slot >= 1 && slot <= MAX_PLAYER_SPELLS && spell >= 1 && spell <= MAX_SPELLS)
            c.spells[slot - 1] = spell;
    }
    // Reached only when both queries succeeded, so the queue is never told of a partly read
    // character.
    saves_->loaded(c);
    return true;
}

} // namespace tolvar::server

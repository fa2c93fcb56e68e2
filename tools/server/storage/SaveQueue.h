#pragma once

#include "CharacterStore.h"

#include <QElapsedTimer>
#include <QString>

#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tolvar::server {

// The saves of characters on their way to the database, in the order they
// were made. A save waits behind every save made before it and is never
// written ahead of one, so whatever the database holds after a crash is the
// world as it stood at one moment: an item that changed hands is never
// stored with its taker while its giver still has it stored.
//
// A save the database refuses stays queued and is tried again, backing off
// to a few seconds between tries, until it is written; a character read in
// the meantime is read from here. Several waiting saves are written in one
// transaction, each character's newest alone.
class SaveQueue {
public:
    // One character in a batch: the state to write, and what the database
    // holds of it now (null when not known for sure: everything is written).
    struct Item {
        const CharacterRecord* record;
        const CharacterRecord* stored;
    };
    // Writes a batch in one transaction; false, with the reason, when
    // nothing of it was written.
    using Writer = std::function<bool(const std::vector<Item>& batch, QString* error)>;

    explicit SaveQueue(Writer writer);

    // Queues the character's state and writes what is due; true when it has
    // been written (with everything before it).
    bool save(const CharacterRecord& record);
    // Writes what waits if a try is due; true when nothing waits afterwards.
    bool retry();
    // Tries now, whatever the back-off (a clean stop).
    bool flush();
    // The database answered again: the next try is due now, not at the end
    // of the back-off.
    void tryNow() { nextTryMs_ = 0; }

    // The newest waiting state of a character, null when none waits.
    const CharacterRecord* pending(qint64 characterId) const;
    // What the database holds of a character, as just read from it.
    void loaded(const CharacterRecord& record);
    // A deleted character: its waiting saves go too.
    void forget(qint64 characterId);

    int size() const { return int(queue_.size()); }
    bool isEmpty() const { return queue_.empty(); }
    // The names of the characters whose saves wait.
    QStringList waitingNames() const;
    const QString& lastError() const { return lastError_; }
    // Milliseconds until the next try is due; -1 when nothing waits.
    qint64 nextTryInMs() const;

private:
    bool write();
    void fold();

    Writer writer_;
    std::deque<CharacterRecord> queue_;
    std::unordered_map<qint64, CharacterRecord> stored_; // what the database holds
    QElapsedTimer clock_;
    qint64 nextTryMs_ = 0;
    qint64 backOffMs_ = 0;
    qint64 failingSinceMs_ = -1;
    QString lastError_;
};

} // namespace tolvar::server

#include "SaveQueue.h"

#include "app/ServerLog.h"

#include <algorithm>

namespace tolvar::server {

namespace {
constexpr qint64 FIRST_BACK_OFF_MS = 250;
constexpr qint64 MAX_BACK_OFF_MS = 4000;
// Waiting saves kept before they are folded to one per character: two
// players handing an item to and fro during an outage would otherwise grow
// the queue for as long as the outage lasts.
constexpr std::size_t MAX_WAITING = 1024;
} // namespace

SaveQueue::SaveQueue(Writer writer) : writer_(std::move(writer)) {
    clock_.start();
}

bool SaveQueue::save(const CharacterRecord& record) {
    // The newest state replaces a waiting one only when nothing was queued
    // after it: order is what keeps a hand-over from doubling.
    if (!queue_.empty() && queue_.back().id == record.id)
        queue_.back() = record;
    else
        queue_.push_back(record);
    if (queue_.size() > MAX_WAITING)
        fold();
    return retry();
}

void SaveQueue::fold() {
    // A write takes the newest state of every waiting character in one
    // transaction, so the older states change nothing it stores.
    std::unordered_map<qint64, std::size_t> newest;
    for (std::size_t k = 0; k < queue_.size(); ++k)
        newest[queue_[k].id] = k;
    std::deque<CharacterRecord> folded;
    for (std::size_t k = 0; k < queue_.size(); ++k)
        if (newest[queue_[k].id] == k)
            folded.push_back(std::move(queue_[k]));
    queue_ = std::move(folded);
}

bool SaveQueue::retry() {
    if (queue_.empty())
        return true;
    if (failingSinceMs_ >= 0 && clock_.elapsed() < nextTryMs_)
        return false;
    return write();
}

bool SaveQueue::flush() {
    while (!queue_.empty())
        if (!write())
            return false;
    return true;
}

qint64 SaveQueue::nextTryInMs() const {
    if (queue_.empty())
        return -1;
    return failingSinceMs_ < 0 ? 0 : std::max<qint64>(0, nextTryMs_ - clock_.elapsed());
}

bool SaveQueue::write() {
    while (!queue_.empty()) {
        // The newest state of each waiting character, all in one
        // transaction: a hand-over is never written half.
        const int count = int(queue_.size());
        std::unordered_map<qint64, int> newest;
        for (int k = 0; k < count; ++k)
            newest[queue_[k].id] = k;
        std::vector<Item> batch;
        batch.reserve(newest.size());
        for (int k = 0; k < count; ++k) {
            if (newest[queue_[k].id] != k)
                continue;
            const auto stored = stored_.find(queue_[k].id);
            batch.push_back({&queue_[k], stored == stored_.end() ? nullptr : &stored->second});
        }
        QString error;
        if (!writer_(batch, &error)) {
            // A commit that failed midway may or may not have landed: the
            // next try writes these characters whole.
            for (const Item& item : batch)
                stored_.erase(item.record->id);
            const qint64 now = clock_.elapsed();
            if (failingSinceMs_ < 0) {
                failingSinceMs_ = now;
                qCWarning(lcServer).noquote()
                    << "database: cannot save" << waitingNames().join(QStringLiteral(", "))
                    << "(" + error + ");" << queue_.size()
                    << "saves wait and are tried again until written";
            }
            backOffMs_ =
                backOffMs_ == 0 ? FIRST_BACK_OFF_MS : std::min(MAX_BACK_OFF_MS, backOffMs_ * 2);
            nextTryMs_ = now + backOffMs_;
            lastError_ = error;
            return false;
        }
        for (const Item& item : batch)
            stored_[item.record->id] = *item.record;
        queue_.erase(queue_.begin(), queue_.begin() + count);
    }
    if (failingSinceMs_ >= 0)
        qCInfo(lcServer).noquote() << "database: the waiting saves are written, after"
                                   << clock_.elapsed() - failingSinceMs_ << "ms";
    failingSinceMs_ = -1;
    backOffMs_ = 0;
    lastError_.clear();
    return true;
}

const CharacterRecord* SaveQueue::pending(qint64 characterId) const {
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it)
        if (it->id == characterId)
            return &*it;
    return nullptr;
}

void SaveQueue::loaded(const CharacterRecord& record) {
    stored_[record.id] = record;
}

void SaveQueue::forget(qint64 characterId) {
    std::erase_if(queue_, [characterId](const CharacterRecord& c) { return c.id == characterId; });
    stored_.erase(characterId);
}

QStringList SaveQueue::waitingNames() const {
    QStringList names;
    for (const CharacterRecord& c : queue_)
        if (!names.contains(c.name))
            names << c.name;
    return names;
}

} // namespace tolvar::server

#include "AccountThrottle.h"

#include "rules/Clock.h"

#include <algorithm>

namespace tolvar::server {

namespace {
// Entries are swept after this many failures, so a flood of made-up names
// does not keep growing the table.
constexpr int PRUNE_EVERY = 1024;
} // namespace

qint64 AccountThrottle::lockedFor(const QString& name) const {
    const auto it = entries_.constFind(key(name));
    if (it == entries_.cend())
        return 0;
    return std::max<qint64>(0, it->lockedUntilMs - clock_.now());
}

bool AccountThrottle::failed(const QString& name) {
    const qint64 now = clock_.now();
    if (++failuresSincePrune_ >= PRUNE_EVERY)
        prune(now);
    Entry& e = entries_[key(name)];
    if (e.failures > 0 && now - e.lastFailureMs >= FORGET_AFTER_MS)
        e = Entry{};
    // A digest that was already running when the lock began lengthens it
    // but is not a lock of its own.
    const bool wasLocked = e.lockedUntilMs > now;
    ++e.failures;
    e.lastFailureMs = now;
    const int over = e.failures - settings_.freeFailures;
    if (over < 0)
        return false;
    // Doubling from the first lock, without overflowing the shift.
    qint64 lock = settings_.lockMs;
    for (int i = 0; i < over && lock < settings_.maxLockMs; ++i)
        lock *= 2;
    e.lockedUntilMs = now + std::min<qint64>(lock, settings_.maxLockMs);
    return !wasLocked;
}

void AccountThrottle::succeeded(const QString& name) {
    entries_.remove(key(name));
}

void AccountThrottle::prune(qint64 now) {
    failuresSincePrune_ = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->lockedUntilMs <= now && now - it->lastFailureMs >= FORGET_AFTER_MS)
            it = entries_.erase(it);
        else
            ++it;
    }
}

} // namespace tolvar::server

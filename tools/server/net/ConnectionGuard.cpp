/*
 * Keeps one entry per address text and reads no clock itself: callers pass the time, which must
 * not run backwards. admit and release count open connections up and down, while allowAttempt
 * keeps a sliding one-minute window of attempt times. Entries appear on first use and leave
 * through expire, which release runs for its own address and admit runs as a sweep on each 256th
 * call.
 */
#include "ConnectionGuard.h"

namespace tolvar::server {

namespace {
constexpr qint64 MINUTE_MS = 60000;
}

QString ConnectionGuard::key(const QHostAddress& address) {
    // An IPv4 peer on a dual-stack socket must count as the same address.
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

bool ConnectionGuard::admit(const QHostAddress& address, qint64 nowMs) {
    // Addresses that came once and left must not pile up.
    if (++admitsSincePrune_ >= 256) {
        admitsSincePrune_ = 0;
        for (auto it = entries_.begin(); it != entries_.end();) {
            auto next = std::next(it);
            expire(it, nowMs);
            it = next;
        }
    }
    // Taken after the sweep, because erasing entries can invalidate a reference into the table.
    Entry& e = entries_[key(address)];
    if (e.connections >= connectionsPerAddress_)
        return false;
    ++e.connections;
    return true;
}

void ConnectionGuard::release(const QHostAddress& address, qint64 nowMs) {
    auto it = entries_.find(key(address));
    if (it == entries_.end())
        return;
    if (it->connections > 0)
        --it->connections;
    expire(it, nowMs);
}

bool ConnectionGuard::allowAttempt(const QHostAddress& address, qint64 nowMs) {
    Entry& e = entries_[key(address)];
    // Times are stored oldest first, so checking the front is enough. An attempt made at 0 still
    // counts at 59999 and is dropped at 60000.
    while (!e.attempts.empty() && nowMs - e.attempts.front() >= MINUTE_MS)
        e.attempts.pop_front();
    if (int(e.attempts.size()) >= attemptsPerMinute_)
        return false;
    e.attempts.push_back(nowMs);
    return true;
}

bool ConnectionGuard::shouldLogRefusal(const QHostAddress& address, qint64 nowMs) {
    Entry& e = entries_[key(address)];
    // -1 stands for no refusal logged, since 0 is a valid time.
    if (e.lastRefusalLogMs >= 0 && nowMs - e.lastRefusalLogMs < MINUTE_MS)
        return false;
    e.lastRefusalLogMs = nowMs;
    return true;
}

void ConnectionGuard::expire(QHash<QString, Entry>::iterator it, qint64 nowMs) {
    while (!it->attempts.empty() && nowMs - it->attempts.front() >= MINUTE_MS)
        it->attempts.pop_front();
    if (it->lastRefusalLogMs >= 0 && nowMs - it->lastRefusalLogMs >= MINUTE_MS)
        it->lastRefusalLogMs = -1;
    // Recent attempts keep an entry alive without connections; otherwise reconnecting would reset
    // the address's attempt limit.
    if (it->connections == 0 && it->attempts.empty() && it->lastRefusalLogMs < 0)
        entries_.erase(it);
}

} // namespace tolvar::server

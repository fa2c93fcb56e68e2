#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>

#include <deque>

namespace tolvar::server {

// Per-address bookkeeping that keeps one address from holding every
// connection or the digest workers: how many connections it has open and
// when its recent log-in attempts were made.
class ConnectionGuard {
public:
    ConnectionGuard(int connectionsPerAddress, int attemptsPerMinute)
        : connectionsPerAddress_(connectionsPerAddress), attemptsPerMinute_(attemptsPerMinute) {}

    // False when the address already has its share; nothing is counted then.
    bool admit(const QHostAddress& address, qint64 nowMs);
    void release(const QHostAddress& address, qint64 nowMs);

    // Counts an attempt at nowMs (a monotonic clock); false, and nothing
    // counted, when the address made its share within the last minute.
    bool allowAttempt(const QHostAddress& address, qint64 nowMs);

    // Only the first refusal of an address in each minute is logged.
    bool shouldLogRefusal(const QHostAddress& address, qint64 nowMs);

private:
    static QString key(const QHostAddress& address);

    struct Entry {
        int connections = 0;
        std::deque<qint64> attempts;
        qint64 lastRefusalLogMs = -1;
    };
    // Drops what is older than a minute; an entry left empty is erased.
    void expire(QHash<QString, Entry>::iterator it, qint64 nowMs);

    int connectionsPerAddress_;
    int attemptsPerMinute_;
    QHash<QString, Entry> entries_;
    int admitsSincePrune_ = 0;
};

} // namespace tolvar::server

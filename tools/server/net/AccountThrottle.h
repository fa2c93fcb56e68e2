#pragma once

#include <QHash>
#include <QString>

namespace tolvar::server {

class Clock;

// Slows password guessing against one account, from however many
// addresses: after a few failed attempts in a row the account's name is
// locked for a while, twice as long with each failure after that (up to a
// limit), and a success clears it. Names that match no account are counted
// the same, so a lock tells nothing about which accounts exist. Failures
// are forgotten after a quiet hour.
class AccountThrottle {
public:
    struct Settings {
        int freeFailures = 5;   // failures in a row before the first lock
        int lockMs = 30000;     // the first lock
        int maxLockMs = 900000; // no lock is longer
    };

    AccountThrottle(Settings settings, const Clock& clock) : settings_(settings), clock_(clock) {}

    // Milliseconds until the name may try again; 0 when it may now.
    qint64 lockedFor(const QString& name) const;
    // Counts a failure. True when it starts a lock (what is logged, once per
    // lock); the lock's length is then lockedFor(name).
    bool failed(const QString& name);
    void succeeded(const QString& name);

    // How many names are tracked (entries with failures not yet forgotten).
    int tracked() const { return int(entries_.size()); }

    static constexpr qint64 FORGET_AFTER_MS = 3600 * 1000;

private:
    struct Entry {
        int failures = 0;
        qint64 lastFailureMs = 0;
        qint64 lockedUntilMs = 0;
    };
    static QString key(const QString& name) { return name.toLower(); }
    void prune(qint64 now);

    Settings settings_;
    const Clock& clock_;
    QHash<QString, Entry> entries_;
    int failuresSincePrune_ = 0;
};

} // namespace tolvar::server

#pragma once

#include <QtGlobal>

namespace tolvar::server {

// A token bucket for one kind of request from one connection. Requests
// beyond the pace are dropped; the first drop after a calm spell earns a
// warning, and a client that keeps on past the kick threshold is dropped.
// Times are milliseconds on a monotonic clock, passed in so tests can run
// the pacer without waiting.
//
// The pace measures the player, not the server: while the server stood
// still (stopped, or waiting on a disk) the player's packets queued up and
// arrive at once. excuse() grants what the pace allowed over that time on
// top of the burst, for the packets that came meanwhile.
class RequestPacer {
public:
    enum class Verdict { Pass, Drop, Warn, Kick };

    RequestPacer(double perSecond, int burst, int kickAfter);

    Verdict take(qint64 nowMs);
    // The server did not read for pausedMs up to nowMs.
    void excuse(qint64 pausedMs, qint64 nowMs);

private:
    double perMs_;
    double burst_;
    double kickAfter_;
    double tokens_;
    double excess_ = 0; // dropped requests, forgiven at one per second
    qint64 lastMs_ = -1;
    double excused_ = 0; // tokens beyond the burst for a pause's backlog
    qint64 excusedUntilMs_ = -1;
};

// Tells when the server itself stood still: the event loop runs at least
// every few hundred milliseconds (the game tick), so a longer gap between
// two of its notes is a pause (SIGSTOP, a long disk or database wait), not
// the players.
class PauseWatch {
public:
    explicit PauseWatch(qint64 thresholdMs = 1000) : thresholdMs_(thresholdMs) {}
    // Called from the loop's timers and before packets are handled; the
    // length of the pause that ended now, or 0.
    qint64 note(qint64 nowMs);

private:
    qint64 thresholdMs_;
    qint64 lastMs_ = -1;
};

} // namespace tolvar::server

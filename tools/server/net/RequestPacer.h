#pragma once

#include <QtGlobal>

namespace tolvar::server {

// A token bucket for one kind of request from one connection. Requests
// beyond the pace are dropped; the first drop after a calm spell earns a
// warning, and a client that keeps on past the kick threshold is dropped.
// Times are milliseconds on a monotonic clock, passed in so tests can run
// the pacer without waiting.
class RequestPacer {
public:
    enum class Verdict { Pass, Drop, Warn, Kick };

    RequestPacer(double perSecond, int burst, int kickAfter);

    Verdict take(qint64 nowMs);

private:
    double perMs_;
    double burst_;
    double kickAfter_;
    double tokens_;
    double excess_ = 0; // dropped requests, forgiven at one per second
    qint64 lastMs_ = -1;
};

} // namespace tolvar::server

#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace tolvar::server {

// The server's time in milliseconds since it started: the pace of requests,
// fights, NPCs, item lifetimes and doors run on it. Tests put a clock they
// move by hand in its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 now() const = 0;
};

// The machine's monotonic clock.
class SteadyClock final : public Clock {
public:
    SteadyClock() { started_.start(); }
    qint64 now() const override { return started_.elapsed(); }

private:
    QElapsedTimer started_;
};

} // namespace tolvar::server

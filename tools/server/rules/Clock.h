#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

namespace tolvar::server {

// A call the clock makes when its time comes; destroying it cancels the
// call, also from within the call itself.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
};

// The server's time in milliseconds since it started, and the calls made
// on it: the pace of requests, fights, NPCs, item lifetimes, doors, the
// game tick and the log-in deadline run on it. Tests put a ManualClock in
// its place.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 now() const = 0;
    // Calls `due` once, delayMs from now.
    virtual std::unique_ptr<ClockTimer> after(int delayMs, std::function<void()> due) = 0;
    // Calls `due` every intervalMs from now on.
    virtual std::unique_ptr<ClockTimer> every(int intervalMs, std::function<void()> due) = 0;
};

// The machine's monotonic clock; its calls are Qt timers of the thread
// that asks for them.
class SteadyClock final : public Clock {
public:
    SteadyClock() { started_.start(); }
    qint64 now() const override { return started_.elapsed(); }
    std::unique_ptr<ClockTimer> after(int delayMs, std::function<void()> due) override;
    std::unique_ptr<ClockTimer> every(int intervalMs, std::function<void()> due) override;

private:
    QElapsedTimer started_;
};

// A clock that stands still until it is moved: advance() makes the calls
// that come due on the way, in the order of their times, each seeing its
// own time as now().
class ManualClock final : public Clock {
public:
    qint64 now() const override { return now_; }
    std::unique_ptr<ClockTimer> after(int delayMs, std::function<void()> due) override;
    std::unique_ptr<ClockTimer> every(int intervalMs, std::function<void()> due) override;
    void advance(qint64 ms);

private:
    struct Call {
        qint64 at;
        int interval; // 0: once
        std::function<void()> due;
    };
    class Handle;
    std::unique_ptr<ClockTimer> add(qint64 at, int interval, std::function<void()> due);

    qint64 now_ = 0;
    quint64 nextId_ = 1;
    std::map<quint64, Call> calls_; // by id, which is the order they were asked for
};

} // namespace tolvar::server

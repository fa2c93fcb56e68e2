#pragma once

#include "Records.h"

#include <QElapsedTimer>

namespace tolvar {

// True once `now` has passed `due`: a timer fires when its due tick is
// strictly earlier than the current one. The signed difference keeps this
// right across the 32-bit wrap of the tick counter.
inline bool TickReached(Tick now, Tick due) {
    return static_cast<std::int32_t>(now - due) > 0;
}

// Milliseconds between two ticks, wrap-safe.
inline std::int32_t TicksBetween(Tick earlier, Tick later) {
    return static_cast<std::int32_t>(later - earlier);
}

// The millisecond tick counter, injectable so tests can drive time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Tick Now() = 0;
    virtual void Sleep(int ms) = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    Tick Now() override;
    void Sleep(int ms) override;

private:
    QElapsedTimer timer_;
    Tick base_;
};

// A clock that moves only when told to; Sleep advances it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Tick start = 0) : now_(start) {}
    Tick Now() override { return now_; }
    void Sleep(int ms) override { now_ += static_cast<Tick>(ms); }
    void Advance(int ms) { now_ += static_cast<Tick>(ms); }
    void Set(Tick t) { now_ = t; }

private:
    Tick now_;
};

} // namespace tolvar

#include "Clock.h"

#include <QTimer>

namespace tolvar::server {

namespace {

class QtTimerHandle final : public ClockTimer {
public:
    QtTimerHandle(int ms, bool once, std::function<void()> due)
        : timer_(new QTimer), running_(std::make_shared<bool>(false)) {
        timer_->setSingleShot(once);
        timer_->setInterval(std::max(0, ms));
        QObject::connect(timer_, &QTimer::timeout, timer_,
                         [running = running_, due = std::move(due)] {
                             *running = true;
                             due();
                             *running = false;
                         });
        timer_->start();
    }
    ~QtTimerHandle() override {
        timer_->stop();
        // Cancelled from within its own call: the timer goes once that call
        // has returned.
        if (*running_)
            timer_->deleteLater();
        else
            delete timer_;
    }

private:
    QTimer* timer_;
    std::shared_ptr<bool> running_;
};

} // namespace

std::unique_ptr<ClockTimer> SteadyClock::after(int delayMs, std::function<void()> due) {
    return std::make_unique<QtTimerHandle>(delayMs, true, std::move(due));
}

std::unique_ptr<ClockTimer> SteadyClock::every(int intervalMs, std::function<void()> due) {
    return std::make_unique<QtTimerHandle>(intervalMs, false, std::move(due));
}

class ManualClock::Handle final : public ClockTimer {
public:
    Handle(ManualClock& clock, quint64 id) : clock_(clock), id_(id) {}
    ~Handle() override { clock_.calls_.erase(id_); }

private:
    ManualClock& clock_;
    quint64 id_;
};

std::unique_ptr<ClockTimer> ManualClock::add(qint64 at, int interval, std::function<void()> due) {
    const quint64 id = nextId_++;
    calls_.emplace(id, Call{at, interval, std::move(due)});
    return std::make_unique<Handle>(*this, id);
}

std::unique_ptr<ClockTimer> ManualClock::after(int delayMs, std::function<void()> due) {
    return add(now_ + std::max(0, delayMs), 0, std::move(due));
}

std::unique_ptr<ClockTimer> ManualClock::every(int intervalMs, std::function<void()> due) {
    const int interval = std::max(1, intervalMs);
    return add(now_ + interval, interval, std::move(due));
}

void ManualClock::advance(qint64 ms) {
    const qint64 until = now_ + std::max<qint64>(0, ms);
    for (;;) {
        // The earliest call due by then; of calls due at once, the first
        // asked for.
        auto next = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it)
            if (it->second.at <= until && (next == calls_.end() || it->second.at < next->second.at))
                next = it;
        if (next == calls_.end())
            break;
        Call& call = next->second;
        now_ = std::max(now_, call.at);
        // A call may cancel itself or others, or ask for new ones: it runs
        // on a copy, after its own entry is brought up to date.
        const std::function<void()> due = call.due;
        if (call.interval > 0)
            call.at += call.interval;
        else
            calls_.erase(next);
        due();
    }
    now_ = until;
}

} // namespace tolvar::server

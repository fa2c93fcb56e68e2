#include "RequestPacer.h"

#include <algorithm>

namespace tolvar::server {

namespace {
// The backlog of a pause arrives within this after the server reads again.
constexpr qint64 EXCUSE_WINDOW_MS = 2000;
} // namespace

RequestPacer::RequestPacer(double perSecond, int burst, int kickAfter)
    : perMs_(std::max(0.0, perSecond) / 1000.0), burst_(std::max(1, burst)),
      kickAfter_(std::max(1, kickAfter)), tokens_(burst_) {}

void RequestPacer::excuse(qint64 pausedMs, qint64 nowMs) {
    if (pausedMs <= 0)
        return;
    excused_ += double(pausedMs) * perMs_;
    excusedUntilMs_ = nowMs + EXCUSE_WINDOW_MS;
}

RequestPacer::Verdict RequestPacer::take(qint64 nowMs) {
    if (lastMs_ >= 0 && nowMs > lastMs_) {
        const double elapsed = double(nowMs - lastMs_);
        tokens_ = std::min(burst_, tokens_ + elapsed * perMs_);
        excess_ = std::max(0.0, excess_ - elapsed / 1000.0);
    }
    lastMs_ = std::max(lastMs_, nowMs);
    if (excused_ > 0 && nowMs > excusedUntilMs_)
        excused_ = 0;
    if (tokens_ >= 1.0) {
        tokens_ -= 1.0;
        return Verdict::Pass;
    }
    if (excused_ >= 1.0) {
        excused_ -= 1.0;
        return Verdict::Pass;
    }
    // Calm only once every earlier drop is forgiven: a flood that arrives
    // a few milliseconds apart earns one warning, not one per segment.
    const bool calm = excess_ <= 0.0;
    excess_ += 1.0;
    if (excess_ > kickAfter_)
        return Verdict::Kick;
    return calm ? Verdict::Warn : Verdict::Drop;
}

qint64 PauseWatch::note(qint64 nowMs) {
    const qint64 gap = lastMs_ >= 0 ? nowMs - lastMs_ : 0;
    lastMs_ = std::max(lastMs_, nowMs);
    return gap > thresholdMs_ ? gap : 0;
}

} // namespace tolvar::server

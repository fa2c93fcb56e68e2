#include "RequestPacer.h"

#include <algorithm>

namespace tolvar::server {

RequestPacer::RequestPacer(double perSecond, int burst, int kickAfter)
    : perMs_(std::max(0.0, perSecond) / 1000.0), burst_(std::max(1, burst)),
      kickAfter_(std::max(1, kickAfter)), tokens_(burst_) {}

RequestPacer::Verdict RequestPacer::take(qint64 nowMs) {
    if (lastMs_ >= 0 && nowMs > lastMs_) {
        const double elapsed = double(nowMs - lastMs_);
        tokens_ = std::min(burst_, tokens_ + elapsed * perMs_);
        excess_ = std::max(0.0, excess_ - elapsed / 1000.0);
    }
    lastMs_ = std::max(lastMs_, nowMs);
    if (tokens_ >= 1.0) {
        tokens_ -= 1.0;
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

} // namespace tolvar::server

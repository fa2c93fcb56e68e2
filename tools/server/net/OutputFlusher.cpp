/*
 * Lists sinks with output waiting and flushes them together. schedule arranges one flush for the
 * whole list, as a queued call or through the single-shot timer, depending on the time since the
 * last flush; both lead to flushAll, which restarts that measurement.
 */
#include "OutputFlusher.h"

namespace tolvar::server {

OutputFlusher::OutputFlusher(int intervalMs, QObject* parent)
    : QObject(parent), intervalMs_(std::max(0, intervalMs)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &OutputFlusher::flushAll);
}

void OutputFlusher::schedule(OutputSink* sink) {
    waiting_.append(sink);
    if (posted_ || timer_.isActive())
        return;
    const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : intervalMs_;
    if (since >= intervalMs_) {
        posted_ = true;
        QMetaObject::invokeMethod(this, &OutputFlusher::flushAll, Qt::QueuedConnection);
    } else {
        // With an interval of 20 and a flush 5 ms ago, the timer runs for the remaining 15.
        timer_.start(int(intervalMs_ - since));
    }
}

void OutputFlusher::forget(OutputSink* sink) {
    // schedule does not look for duplicates, so a sink may be listed more than once.
    waiting_.removeAll(sink);
}

void OutputFlusher::flushAll() {
    posted_ = false;
    timer_.stop();
    sinceFlush_.start();
    // A flush may close a connection, which forgets it: work on a copy.
    const QList<OutputSink*> now = std::exchange(waiting_, {});
    for (OutputSink* s : now)
        s->flush();
}

} // namespace tolvar::server

/*
 * Runs work on a thread pool and brings each result back to the queue's own thread. submit gives
 * the job a cancel flag, shared between jobs_ and the worker; cancel and stop raise it, and it is
 * read before the work and again before done. jobs_ has no lock, so submit, cancel and stop must
 * be called on this object's thread.
 */
#include "DigestQueue.h"

#include <QThread>

namespace tolvar::server {

DigestQueue::DigestQueue(int threads, int capacity, QObject* parent)
    : QObject(parent), capacity_(std::max(1, capacity)) {
    pool_.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
}

DigestQueue::~DigestQueue() {
    stop();
}

bool DigestQueue::submit(quint64 owner, std::function<QByteArray()> work,
                         std::function<void(const QByteArray&)> done) {
    if (jobs_.contains(owner) || jobs_.size() >= capacity_)
        return false;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    jobs_.insert(owner, cancelled);
    pool_.start([this, owner, cancelled, work = std::move(work), done = std::move(done)] {
        QByteArray result;
        if (!cancelled->load())
            result = work();
        QMetaObject::invokeMethod(
            this,
            [this, owner, cancelled, result, done] {
                // A cancelled owner may have a newer job under the same id.
                auto it = jobs_.find(owner);
                if (it != jobs_.end() && it.value() == cancelled)
                    jobs_.erase(it);
                if (!cancelled->load())
                    done(result);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void DigestQueue::cancel(quint64 owner) {
    auto it = jobs_.find(owner);
    if (it == jobs_.end())
        return;
    it.value()->store(true);
    // Its slot is free at once; the worker skips the job when it comes to it.
    jobs_.erase(it);
}

void DigestQueue::stop() {
    for (const Flag& f : std::as_const(jobs_))
        f->store(true);
    jobs_.clear();
    // clear cannot remove a job already running, and its lambda still uses this, so the wait must
    // follow before the members go.
    pool_.clear();
    pool_.waitForDone();
}

} // namespace tolvar::server

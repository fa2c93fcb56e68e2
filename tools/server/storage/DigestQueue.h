#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace tolvar::server {

// Password digests on worker threads, one per core unless set. The queue is
// bounded, and a job whose connection has gone is dropped before it runs, so
// work nobody waits for costs nothing.
class DigestQueue : public QObject {
    Q_OBJECT
public:
    // threads 0: one per core.
    DigestQueue(int threads, int capacity, QObject* parent = nullptr);
    ~DigestQueue() override;

    // Runs work on a worker, then done on this object's thread. False when
    // the queue is full or owner already has a job: nothing is queued then.
    bool submit(quint64 owner, std::function<QByteArray()> work,
                std::function<void(const QByteArray&)> done);
    // The owner's job, queued or running, will not call done; a queued one
    // is skipped.
    void cancel(quint64 owner);
    bool has(quint64 owner) const { return jobs_.contains(owner); }
    // Drops every queued job and waits for those running (shutdown).
    void stop();

    // Jobs not answered yet, and workers still letting go of one: at 0 the
    // queue holds nothing of any job.
    int pending() const { return int(jobs_.size()) + pool_.activeThreadCount(); }
    int threads() const { return pool_.maxThreadCount(); }

private:
    using Flag = std::shared_ptr<std::atomic_bool>;
    QThreadPool pool_;
    int capacity_;
    QHash<quint64, Flag> jobs_; // owner -> its job's cancel flag
};

} // namespace tolvar::server

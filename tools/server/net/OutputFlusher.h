#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

namespace tolvar::server {

// What gathers output for the flusher to write: a connection.
class OutputSink {
public:
    virtual void flush() = 0;

protected:
    ~OutputSink() = default;
};

// Writes the gathered output of every connection in one pass. The first
// output after a quiet spell leaves at the end of the current pass; while
// the server is busy, output gathers for at most the interval, so one wake
// writes every connection's share, each in one system call.
class OutputFlusher : public QObject {
    Q_OBJECT
public:
    explicit OutputFlusher(int intervalMs, QObject* parent = nullptr);

    // The sink has output waiting; it stays listed until flushed or
    // forgotten.
    void schedule(OutputSink* sink);
    void forget(OutputSink* sink);
    void flushAll();

private:
    QList<OutputSink*> waiting_;
    QTimer timer_;
    QElapsedTimer sinceFlush_;
    int intervalMs_;
    bool posted_ = false;
};

} // namespace tolvar::server

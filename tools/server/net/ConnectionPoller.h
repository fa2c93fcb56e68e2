#pragma once

#include <QHash>
#include <QObject>
#include <QSocketNotifier>

#include <functional>

namespace tolvar::server {

// Watches every client connection through one epoll set, and the event
// loop watches only that set. Qt's sockets each add a descriptor to the
// loop's poll(), which the kernel walks on every wake; with a crowd each
// sending its own steps the loop wakes once per packet, and the walk over
// every connection grew with the crowd at each of those wakes.
class ConnectionPoller : public QObject {
    Q_OBJECT
public:
    struct Watcher {
        std::function<void()> readable; // data, the peer's close or an error
        std::function<void()> writable;
    };

    explicit ConnectionPoller(QObject* parent = nullptr);
    ~ConnectionPoller() override;

    bool isValid() const { return epoll_ >= 0; }
    bool watch(int descriptor, Watcher watcher);
    // Writable is reported only while asked for: a socket can nearly always
    // take more.
    void wantWritable(int descriptor, bool want);
    void unwatch(int descriptor);

private:
    void dispatch();

    int epoll_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QHash<int, Watcher> watchers_;
};

} // namespace tolvar::server

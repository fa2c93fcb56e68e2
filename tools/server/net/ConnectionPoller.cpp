/*
 * Registers client descriptors in one epoll set and lets a single notifier on that set's own
 * descriptor call dispatch when one of them is ready. watch, wantWritable and unwatch change the
 * kernel's set, while watchers_ holds the callbacks by descriptor. A descriptor should leave
 * through unwatch before it is closed, or its callbacks stay listed under a number the system may
 * hand out again.
 */
#include "ConnectionPoller.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <array>

namespace tolvar::server {

ConnectionPoller::ConnectionPoller(QObject* parent) : QObject(parent) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0)
        return;
    notifier_ = new QSocketNotifier(epoll_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ConnectionPoller::dispatch);
}

ConnectionPoller::~ConnectionPoller() {
    // Deleted here because QObject removes children only after this body, when the descriptor
    // would already be closed.
    delete notifier_;
    if (epoll_ >= 0)
        ::close(epoll_);
}

bool ConnectionPoller::watch(int descriptor, Watcher watcher) {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.fd = descriptor;
    if (epoll_ < 0 || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &ev) != 0)
        return false;
    watchers_.insert(descriptor, std::move(watcher));
    return true;
}

void ConnectionPoller::wantWritable(int descriptor, bool want) {
    epoll_event ev{};
    // EPOLL_CTL_MOD replaces the whole mask, so the read events must be repeated.
    ev.events = EPOLLIN | EPOLLRDHUP | (want ? EPOLLOUT : 0u);
    ev.data.fd = descriptor;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, descriptor, &ev);
}

void ConnectionPoller::unwatch(int descriptor) {
    if (watchers_.remove(descriptor))
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr);
}

void ConnectionPoller::dispatch() {
    // The set is level-triggered: with 100 descriptors ready, those beyond the first 64 stay ready
    // and wake the notifier again.
    std::array<epoll_event, 64> events;
    const int n = ::epoll_wait(epoll_, events.data(), int(events.size()), 0);
    for (int i = 0; i < n; ++i) {
        // A handler may close another connection of this batch: look each
        // one up again. Its descriptor cannot be reused before the batch
        // ends, since connections are accepted outside it.
        const int fd = events[i].data.fd;
        const uint32_t what = events[i].events;
        if (what & EPOLLOUT) {
            // The callback is copied before it runs, since it may unwatch its own descriptor and
            // so destroy the stored one.
            const auto it = watchers_.constFind(fd);
            if (it != watchers_.cend())
                std::function<void()>(it->writable)();
        }
        // epoll reports EPOLLHUP and EPOLLERR even though watch never asks for them.
        if (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
            const auto it = watchers_.constFind(fd);
            if (it != watchers_.cend())
                std::function<void()>(it->readable)();
        }
    }
}

} // namespace tolvar::server

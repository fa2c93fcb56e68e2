#pragma once

#include <QString>

#include <deque>

namespace tolvar {

// The server's alerts, one message box at a time. The box runs an event
// loop in which the packets behind the alert go on being handled; an alert
// among them would open a second box on top of the first, and a flood of
// them would nest boxes until the stack runs out. Alerts that arrive while
// a box is open wait instead and are shown one after the other once it
// closes. A text that is already open or waiting is not queued again, and
// only the latest MAX_WAITING are kept: the server's last word is the one
// that matters.
//
//   if (!alerts.Admit(text)) return;         // it waits behind the open box
//   do Show(text); while (alerts.TakeNext(text));
class AlertQueue {
public:
    static constexpr int MAX_WAITING = 8;

    // True when no box is open: the caller shows this one now. False when
    // it was queued (or dropped as a repeat) behind the open box.
    bool Admit(const QString& text);
    // After a box closed: the next waiting text, true; false when none is
    // left, and the box counts as closed.
    bool TakeNext(QString& text);

    bool Showing() const { return showing_; }
    int WaitingCount() const { return static_cast<int>(waiting_.size()); }
    const std::deque<QString>& Waiting() const { return waiting_; }

private:
    bool showing_ = false;
    QString shown_;
    std::deque<QString> waiting_;
};

} // namespace tolvar

/*
 * Lets one text be open at a time: showing_ stays true from the first Admit until a TakeNext finds
 * the queue empty.
 */
#include "AlertQueue.h"

#include <algorithm>

namespace tolvar {

bool AlertQueue::Admit(const QString& text) {
    if (!showing_) {
        showing_ = true;
        shown_ = text;
        return true;
    }
    if (text == shown_ || std::find(waiting_.begin(), waiting_.end(), text) != waiting_.end())
        return false;
    // With eight waiting, a ninth pushes out the oldest of them.
    if (waiting_.size() >= MAX_WAITING)
        waiting_.pop_front();
    waiting_.push_back(text);
    return false;
}

bool AlertQueue::TakeNext(QString& text) {
    if (waiting_.empty()) {
        showing_ = false;
        shown_.clear();
        return false;
    }
    text = waiting_.front();
    waiting_.pop_front();
    shown_ = text;
    return true;
}

} // namespace tolvar

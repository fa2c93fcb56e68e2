/*
 * Finds fields by scanning for separators from a remembered position, and switches to a table of
 * element starts once a read goes backwards. Failures gather in one flag that no later good read
 * resets.
 */
#include "FieldReader.h"

#include "Limits.h"
#include "WireText.h"

#include <algorithm>

namespace tolvar {

FieldReader::FieldReader(QByteArrayView packet) : packet_(packet) {
    element0End_ = fieldEnd(0);
    at_ = element0End_ + 1;
}

int FieldReader::count() const {
    if (count_ < 0) {
        count_ = starts_.empty()
                     ? static_cast<int>(std::count(packet_.begin(), packet_.end(), FIELD_SEP))
                     : static_cast<int>(starts_.size()) - 2;
    }
    return count_;
}

// Returns the reader's whole state, so a matching count still gives false after an earlier
// failure.
bool FieldReader::expectCount(int n) {
    if (count() != n)
        ok_ = false;
    return ok_;
}

bool FieldReader::expectAtLeast(int n) {
    if (count() < n)
        ok_ = false;
    return ok_;
}

// For "7", "A", "B" joined by separators the table is 0, 2, 4, 6; the closing 6 starts no field,
// hence count() is the size less 2.
void FieldReader::makeStarts() {
    starts_.reserve(static_cast<std::size_t>(count()) + 2);
    starts_.push_back(0);
    for (qsizetype at = 0; at <= packet_.size(); at = fieldEnd(at) + 1)
        if (at > 0)
            starts_.push_back(at);
    starts_.push_back(packet_.size() + 1);
}

bool FieldReader::otherField(int n, QByteArrayView& text) {
    if (n < 1)
        return false;
    if (n < next_ && starts_.empty())
        makeStarts();
    if (!starts_.empty()) {
        if (static_cast<std::size_t>(n) + 1 >= starts_.size())
            return false;
        at_ = starts_[static_cast<std::size_t>(n)];
        next_ = n;
    }
    // On from the read position to field n.
    for (; next_ < n && at_ <= packet_.size(); ++next_)
        at_ = fieldEnd(at_) + 1;
    // An empty last field starts exactly at the packet's size and still exists; only a position
    // beyond that means none.
    if (at_ > packet_.size())
        return false;
    const qsizetype end = fieldEnd(at_);
    text = packet_.sliced(at_, end - at_);
    at_ = end + 1;
    next_ = n + 1;
    return true;
}

QString FieldReader::Text(int n) {
    QByteArrayView text;
    if (!Field(n, text)) {
        ok_ = false;
        return {};
    }
    return FromWireText(text.data(), text.size());
}

} // namespace tolvar

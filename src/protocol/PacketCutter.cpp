#include "PacketCutter.h"

#include "Limits.h"

#include <algorithm>
#include <cstring>

namespace tolvar {

namespace {

// Buffers smaller than this are not worth moving to reclaim consumed bytes.
constexpr qsizetype COMPACT_THRESHOLD = 4096;

// The first terminator in [from, end), or end.
const char* FindTerminator(const char* from, const char* end) {
    const void* found = std::memchr(from, PACKET_END, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

} // namespace

void PacketCutter::Append(QByteArrayView bytes) {
    if (discarding_) {
        // The rest of an oversized packet: throw it away up to its terminator.
        const char* end = FindTerminator(bytes.data(), bytes.data() + bytes.size());
        if (end == bytes.data() + bytes.size())
            return;
        discarding_ = false;
        bytes = bytes.sliced(end + 1 - bytes.data());
    }
    if (bytes.isEmpty())
        return;
    reclaim();

    // Each terminator is found here, once; Next takes the packets they end.
    const char* const begin = bytes.data();
    const char* const stop = begin + bytes.size();
    const qsizetype base = buffer_.size();
    const char* after = begin; // just past the last terminator in `bytes`
    for (const char* end = FindTerminator(begin, stop); end != stop;
         end = FindTerminator(end + 1, stop)) {
        ends_.push_back(base + (end - begin));
        after = end + 1;
    }
    // The run at the end that has no terminator yet decides whether a packet
    // has outgrown the limit; the bytes of one that has are never kept.
    const qsizetype run = (after == begin ? tail_ : 0) + (stop - after);
    if (run > MAX_PACKET_LENGTH) {
        if (after == begin)
            buffer_.truncate(buffer_.size() - tail_);
        else
            buffer_.append(bytes.first(after - begin));
        tail_ = 0;
        discarding_ = true;
        ++dropped_;
        return;
    }
    buffer_.append(bytes);
    tail_ = run;
}

void PacketCutter::reclaim() {
    if (head_ == buffer_.size()) {
        buffer_.truncate(0); // keeps the storage
        head_ = 0;
        ends_.clear();
        nextEnd_ = 0;
    } else if (head_ > COMPACT_THRESHOLD && head_ > buffer_.size() / 2) {
        buffer_.remove(0, head_);
        ends_.erase(ends_.begin(), ends_.begin() + static_cast<std::ptrdiff_t>(nextEnd_));
        nextEnd_ = 0;
        for (qsizetype& end : ends_)
            end -= head_;
        head_ = 0;
    }
}

bool PacketCutter::Next(QByteArrayView& packet, QByteArray& keep) {
    while (nextEnd_ < ends_.size()) {
        const qsizetype terminator = ends_[nextEnd_++];
        const qsizetype start = head_;
        head_ = terminator + 1;
        const qsizetype length = terminator - start;
        if (length == 0)
            continue;
        if (length > MAX_PACKET_LENGTH) {
            ++dropped_;
            continue;
        }
        if (keep.constData() != buffer_.constData())
            keep = buffer_;
        packet = QByteArrayView(buffer_.constData() + start, length);
        return true;
    }
    return false;
}

void PacketCutter::Clear() {
    buffer_.truncate(0);
    ends_.clear();
    nextEnd_ = 0;
    head_ = tail_ = 0;
    discarding_ = false;
}

} // namespace tolvar

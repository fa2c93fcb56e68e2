/*
 * Turns received bytes into packets: append() stores bytes, and next() is called repeatedly to
 * take out one packet at a time. readPos_ marks what is consumed, scanPos_ what has been searched
 * and tailStart_ where the unterminated rest begins. All three index buffer_, so they must shift
 * together when it shrinks.
 */
#include "WireCodec.h"

#include "ServerProtocol.h"

namespace tolvar::server {

PacketFramer::Status PacketFramer::append(const QByteArray& bytes) {
    const qsizetype oldSize = buffer_.size();
    buffer_.append(bytes);
    // Only the new bytes are searched, so a packet trickling in byte by byte
    // still costs linear time.
    for (qsizetype i = buffer_.size() - 1; i >= oldSize; --i) {
        if (buffer_.at(i) == PACKET_END) {
            tailStart_ = i + 1;
            break;
        }
    }
    if (buffer_.size() - std::max(tailStart_, readPos_) > MAX_PACKET_LENGTH)
        return Status::Overlong;
    return Status::Ok;
}

std::optional<QStringList> PacketFramer::next(bool* overlong) {
    if (overlong)
        *overlong = false;
    for (;;) {
        qsizetype end = buffer_.indexOf(PACKET_END, std::max(scanPos_, readPos_));
        if (end < 0) {
            // The partial packet has no terminator so far, so the next call resumes here and does
            // not search it again.
            scanPos_ = buffer_.size();
            break;
        }
        const qsizetype start = readPos_;
        readPos_ = end + 1;
        scanPos_ = readPos_;
        if (end == start)
            continue; // empty piece: two terminators in a row
        if (end - start > MAX_PACKET_LENGTH) {
            if (overlong)
                *overlong = true;
            return std::nullopt;
        }
        // Decoded before the buffer is compacted, since start points into the bytes removed below.
        const QString text = FromWireText(buffer_.constData() + start, end - start);
        if (readPos_ > 65536 && readPos_ * 2 > buffer_.size()) {
            buffer_.remove(0, readPos_);
            tailStart_ = std::max<qsizetype>(0, tailStart_ - readPos_);
            readPos_ = 0;
            scanPos_ = 0;
        }
        return text.split(QLatin1Char(FIELD_SEP));
    }
    if (readPos_ == buffer_.size()) {
        buffer_.clear();
        readPos_ = 0;
        scanPos_ = 0;
        tailStart_ = 0;
    }
    return std::nullopt;
}

} // namespace tolvar::server

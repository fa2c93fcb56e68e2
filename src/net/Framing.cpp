#include "Framing.h"

#include "data/FixedText.h"
#include "data/WireText.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace tolvar {

namespace {

void AppendDecimal(QByteArray& out, long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}

// Word-at-a-time byte search: after XOR with the byte repeated, a matching
// byte is zero, and this marks exactly the zero bytes of the word with their
// top bit (no false hits from borrows).
// The first match in memory is the lowest set bit only on little-endian
// machines, which is all the client is built for.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;

inline std::uint64_t Repeat(char byte) {
    return 0x0101010101010101ULL * static_cast<unsigned char>(byte);
}

inline std::uint64_t MatchMask(const char* p, std::uint64_t pattern) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t v = word ^ pattern;
    return ~(((v & LOW7) + LOW7) | v | LOW7);
}

// Most packets are a few dozen bytes, where the word loop beats the set-up
// of memchr; past that memchr's wide compares win.
const char* FindByte(const char* from, const char* end, char byte) {
    const std::uint64_t pattern = Repeat(byte);
    const char* const wordEnd = end - from > 64 ? from + 64 : end;
    for (; wordEnd - from >= 8; from += 8) {
        if (const std::uint64_t mask = MatchMask(from, pattern))
            return from + std::countr_zero(mask) / 8;
    }
    if (end - from > 16)
        return static_cast<const char*>(
            std::memchr(from, byte, static_cast<std::size_t>(end - from)));
    for (; from < end; ++from) {
        if (*from == byte)
            return from;
    }
    return nullptr;
}

qsizetype CountByte(const char* p, const char* end, char byte) {
    const std::uint64_t pattern = Repeat(byte);
    qsizetype count = 0;
    for (; end - p >= 8; p += 8) {
        // One top bit per match: gather them into the top byte and read it.
        count +=
            static_cast<qsizetype>(((MatchMask(p, pattern) >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; p != end; ++p)
        count += *p == byte;
    return count;
}

const char* FindLastByte(const char* begin, const char* end, char byte) {
    for (const char* p = end; p != begin;) {
        --p;
        if (*p == byte)
            return p;
    }
    return nullptr;
}

// Buffers smaller than this are not worth moving to reclaim consumed bytes.
constexpr qsizetype COMPACT_THRESHOLD = 4096;

} // namespace

PacketWriter::PacketWriter(ClientMsg number) {
    text_.reserve(16);
    AppendDecimal(text_, static_cast<int>(number));
}

PacketWriter& PacketWriter::Int(long long value) {
    text_.append(FIELD_SEP);
    AppendDecimal(text_, value);
    return *this;
}

PacketWriter& PacketWriter::Text(const QString& text) {
    text_.append(FIELD_SEP);
    QByteArray bytes = ToWireText(text);
    bytes.removeIf([](char c) { return c == FIELD_SEP || c == PACKET_END; });
    text_.append(bytes);
    return *this;
}

PacketWriter& PacketWriter::TrimmedText(const QString& text) {
    return Text(TrimBlanks(text));
}

QByteArray PacketWriter::Finish() const {
    QByteArray packet;
    packet.reserve(text_.size() + 1);
    packet.append(text_);
    packet.append(PACKET_END);
    return packet;
}

QList<QByteArrayView> SplitFields(QByteArrayView packet) {
    QList<QByteArrayView> fields;
    SplitFields(packet, fields);
    return fields;
}

void SplitFields(QByteArrayView packet, QList<QByteArrayView>& out) {
    const char* const begin = packet.data();
    const char* const end = begin + packet.size();
    // Counting first lets the list be sized once and filled in place, which
    // costs far less than growing it field by field.
    qsizetype count = 1 + CountByte(begin, end, FIELD_SEP);
    out.resize(count);
    QByteArrayView* field = out.data();
    const char* start = begin;
    const char* p = begin;
    const std::uint64_t pattern = Repeat(FIELD_SEP);
    for (; end - p >= 8; p += 8) {
        for (std::uint64_t mask = MatchMask(p, pattern); mask; mask &= mask - 1) {
            const char* sep = p + std::countr_zero(mask) / 8;
            *field++ = QByteArrayView(start, sep - start);
            start = sep + 1;
        }
    }
    for (; p != end; ++p) {
        if (*p == FIELD_SEP) {
            *field++ = QByteArrayView(start, p - start);
            start = p + 1;
        }
    }
    *field = QByteArrayView(start, end - start);
}

void PacketCutter::Append(QByteArrayView bytes) {
    if (discarding_) {
        // The rest of an oversized packet: throw it away up to its terminator.
        const char* end = FindByte(bytes.data(), bytes.data() + bytes.size(), PACKET_END);
        if (!end)
            return;
        discarding_ = false;
        bytes = bytes.sliced(end + 1 - bytes.data());
    }
    if (bytes.isEmpty())
        return;

    if (head_ == buffer_.size()) {
        buffer_.truncate(0);
        head_ = 0;
        scanned_ = 0;
    } else if (head_ > COMPACT_THRESHOLD && head_ > buffer_.size() / 2) {
        compact();
    }

    // The length of the run at the end that has no terminator yet decides
    // whether a packet has outgrown the limit; the bytes of one that has are
    // never kept.
    const char* last = FindLastByte(bytes.data(), bytes.data() + bytes.size(), PACKET_END);
    if (!last) {
        if (tail_ + bytes.size() > MAX_PACKET_LENGTH) {
            buffer_.truncate(buffer_.size() - tail_);
            scanned_ = std::min(scanned_, buffer_.size() - head_);
            tail_ = 0;
            discarding_ = true;
            ++dropped_;
            return;
        }
        buffer_.append(bytes);
        tail_ += bytes.size();
        return;
    }
    const qsizetype keep = last + 1 - bytes.data();
    const qsizetype after = bytes.size() - keep;
    if (after > MAX_PACKET_LENGTH) {
        buffer_.append(bytes.first(keep));
        tail_ = 0;
        discarding_ = true;
        ++dropped_;
        return;
    }
    buffer_.append(bytes);
    tail_ = after;
}

bool PacketCutter::TakePacket(QByteArray& packet) {
    for (;;) {
        const char* const base = buffer_.constData();
        const char* const end = base + buffer_.size();
        const char* const terminator = FindByte(base + head_ + scanned_, end, PACKET_END);
        if (!terminator) {
            scanned_ = buffer_.size() - head_;
            return false;
        }
        const qsizetype start = head_;
        const qsizetype length = (terminator - base) - start;
        head_ = (terminator - base) + 1;
        scanned_ = 0;
        if (length == 0)
            continue;
        if (length > MAX_PACKET_LENGTH) {
            ++dropped_;
            continue;
        }
        // Reuses the packet's storage when nobody else holds it.
        packet.resize(length);
        std::memcpy(packet.data(), base + start, static_cast<std::size_t>(length));
        if (head_ == buffer_.size()) {
            buffer_.truncate(0);
            head_ = 0;
        }
        return true;
    }
}

void PacketCutter::DispatchComplete(const Dispatch& dispatch) {
    if (static_cast<std::size_t>(depth_) >= scratch_.size())
        scratch_.emplace_back();
    QByteArray& packet = scratch_[static_cast<std::size_t>(depth_)];
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } depth(depth_);
    while (TakePacket(packet)) {
        if (dispatch)
            dispatch(packet);
    }
}

void PacketCutter::Clear() {
    buffer_.clear();
    head_ = 0;
    scanned_ = 0;
    tail_ = 0;
    discarding_ = false;
}

const QByteArray& PacketCutter::Pending() const {
    compact();
    return buffer_;
}

void PacketCutter::compact() const {
    if (head_ == 0)
        return;
    buffer_.remove(0, head_);
    head_ = 0;
}

} // namespace tolvar

#include "Framing.h"

#include "ByteMask.h"

#include "data/FixedText.h"
#include "data/WireText.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>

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

[[gnu::always_inline]] inline std::uint64_t Repeat(char byte) {
    return 0x0101010101010101ULL * static_cast<unsigned char>(byte);
}

[[gnu::always_inline]] inline std::uint64_t MatchMaskOf(std::uint64_t word, std::uint64_t pattern) {
    const std::uint64_t v = word ^ pattern;
    return ~(((v & LOW7) + LOW7) | v | LOW7);
}

[[gnu::always_inline]] inline std::uint64_t MatchMask(const char* p, std::uint64_t pattern) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return MatchMaskOf(word, pattern);
}

TOLVAR_SCAN const char* FindLastByte(const char* begin, const char* end, char byte) {
    const std::uint64_t pattern = Repeat(byte);
    const char* p = end;
    for (; p - begin >= 8;) {
        p -= 8;
        if (const std::uint64_t mask = MatchMask(p, pattern))
            return p + (63 - std::countl_zero(mask)) / 8;
    }
    while (p != begin) {
        if (*--p == byte)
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

// A chunk of 64 bytes holds at most 64 separators. Room for them and the
// last field is made once per chunk, never per field.
constexpr std::size_t CHUNK_ROOM = 65;

FieldSplitter::FieldSplitter() : fields_(2 * CHUNK_ROOM) {}

TOLVAR_UNTRACED std::span<const QByteArrayView> FieldSplitter::Split(QByteArrayView packet) {
    const char* const begin = packet.data();
    const std::size_t size = static_cast<std::size_t>(packet.size());
    QByteArrayView* field = fields_.data();
    const char* start = begin;
    for (std::size_t at = 0; at < size; at += 64) {
        if (static_cast<std::size_t>(fields_.data() + fields_.size() - field) < CHUNK_ROOM) {
            const std::ptrdiff_t used = field - fields_.data();
            fields_.resize(fields_.size() * 2);
            field = fields_.data() + used;
        }
        const char* const chunk = begin + at;
        for (std::uint64_t mask = ByteMask(chunk, std::min<std::size_t>(64, size - at), FIELD_SEP);
             mask; mask &= mask - 1) {
            const char* const sep = chunk + std::countr_zero(mask);
            *field++ = QByteArrayView(start, sep - start);
            start = sep + 1;
        }
    }
    *field++ = QByteArrayView(start, begin + size - start);
    return {fields_.data(), static_cast<std::size_t>(field - fields_.data())};
}

std::span<const std::uint64_t> FieldSplitter::Masks(QByteArrayView packet) {
    const char* const begin = packet.data();
    const std::size_t size = static_cast<std::size_t>(packet.size());
    const std::size_t count = size / 64 + 1;
    if (masks_.size() < count)
        masks_.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        masks_[k] = ByteMask(begin + 64 * k, std::min<std::size_t>(64, size - 64 * k), FIELD_SEP);
    masks_[count - 1] |= std::uint64_t{1} << size % 64;
    size_ = size;
    startCount_ = 0;
    return {masks_.data(), count};
}

std::span<const std::uint32_t> FieldSplitter::Starts() {
    if (startCount_ > 0)
        return {starts_.data(), startCount_};
    const std::size_t masks = size_ / 64 + 1;
    // At most one element per byte, and the closing offset.
    if (starts_.size() < size_ + 2)
        starts_.resize(size_ + 2);
    std::size_t k = 0;
    starts_[0] = 0;
    for (std::size_t m = 0; m < masks; ++m)
        for (std::uint64_t mask = masks_[m]; mask; mask &= mask - 1)
            starts_[++k] = static_cast<std::uint32_t>(
                64 * m + static_cast<std::size_t>(std::countr_zero(mask)) + 1);
    // The bit past the end came last.
    startCount_ = k + 1;
    return {starts_.data(), startCount_};
}

void PacketCutter::Append(QByteArrayView bytes) {
    if (discarding_) {
        // The rest of an oversized packet: throw it away up to its terminator.
        const auto* end = static_cast<const char*>(
            std::memchr(bytes.data(), PACKET_END, static_cast<std::size_t>(bytes.size())));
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
        scanEnd_ = 0;
        ends_ = 0;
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
            scanEnd_ = std::min(scanEnd_, buffer_.size());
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

PacketText::PacketText(QByteArrayView text) : text(text) {
    if (text.size() <= SHORT_PACKET)
        separators = ByteMask(text.data(), static_cast<std::size_t>(text.size()), FIELD_SEP);
}

void PacketCutter::Clear() {
    buffer_.truncate(0); // keeps the storage for the next bytes
    head_ = 0;
    scanEnd_ = 0;
    ends_ = 0;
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
    // Terminators already found keep their place relative to the bytes.
    scanEnd_ -= head_;
    endsBase_ -= head_;
    head_ = 0;
}

} // namespace tolvar

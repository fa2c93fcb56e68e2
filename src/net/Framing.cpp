#include "Framing.h"

#include "data/FixedText.h"
#include "data/WireText.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>

namespace tolvar {

namespace {

// The byte scans run word by word over every received byte. Under the
// fuzzer's coverage tracing each compare in them became a call, which cost
// more than all the rest of an input; they are left untraced, and kept out
// of line there so the traced code around them does not take them in.
#if defined(__has_feature)
#if __has_feature(coverage_sanitizer)
#define TOLVAR_UNTRACED __attribute__((no_sanitize("coverage")))
#define TOLVAR_SCAN TOLVAR_UNTRACED __attribute__((noinline))
#endif
#endif
#ifndef TOLVAR_UNTRACED
#define TOLVAR_UNTRACED
#define TOLVAR_SCAN [[gnu::always_inline]] inline
#endif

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

// The n < 8 bytes at p in the low bytes of a word, the rest zero, with at
// most two loads and no loop.
[[gnu::always_inline]] inline std::uint64_t LoadPartial(const char* p, std::size_t n) {
    const auto byte = [p](std::size_t i) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i]));
    };
    if (n >= 4) {
        std::uint32_t lo;
        std::uint32_t hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        // The overlap, if any, holds the same bytes in both halves.
        return lo | static_cast<std::uint64_t>(hi) << (8 * (n - 4));
    }
    if (n == 0)
        return 0;
    return byte(0) | byte(n / 2) << (8 * (n / 2)) | byte(n - 1) << (8 * (n - 1));
}

// Most packets are a few dozen bytes, where the word loop beats the set-up
// of memchr; past that memchr's wide compares win.
TOLVAR_SCAN const char* FindByte(const char* from, const char* end, char byte) {
    const std::uint64_t pattern = Repeat(byte);
    const char* const wordEnd = end - from > 64 ? from + 64 : end;
    for (; wordEnd - from >= 8; from += 8) {
        if (const std::uint64_t mask = MatchMask(from, pattern))
            return from + std::countr_zero(mask) / 8;
    }
    if (end - from > 16)
        return static_cast<const char*>(
            std::memchr(from, byte, static_cast<std::size_t>(end - from)));
    if (end - from >= 8) {
        if (const std::uint64_t mask = MatchMask(from, pattern))
            return from + std::countr_zero(mask) / 8;
        from += 8;
    }
    // Zero padding never matches: no packet byte value searched for is 0.
    if (const std::uint64_t mask =
            MatchMaskOf(LoadPartial(from, static_cast<std::size_t>(end - from)), pattern))
        return from + std::countr_zero(mask) / 8;
    return nullptr;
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

// The fields that end in one word of a packet.
[[gnu::always_inline]] inline void CutWord(const char* word, std::uint64_t mask, const char*& start,
                                           QByteArrayView*& field) {
    for (; mask; mask &= mask - 1) {
        const char* sep = word + std::countr_zero(mask) / 8;
        *field++ = QByteArrayView(start, sep - start);
        start = sep + 1;
    }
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

// One word holds at most eight separators. Room for them and the last field
// is made once per word, never per field.
constexpr std::size_t WORD_ROOM = 9;

FieldSplitter::FieldSplitter() : fields_(4 * WORD_ROOM) {}

TOLVAR_UNTRACED std::span<const QByteArrayView> FieldSplitter::Split(QByteArrayView packet) {
    const char* const begin = packet.data();
    const char* const end = begin + packet.size();
    QByteArrayView* field = fields_.data();
    QByteArrayView* roomEnd = field + fields_.size() - WORD_ROOM;
    const char* start = begin;
    const std::uint64_t pattern = Repeat(FIELD_SEP);
    const char* p = begin;
    for (;; p += 8) {
        if (field > roomEnd) {
            const std::ptrdiff_t used = field - fields_.data();
            fields_.resize(fields_.size() * 2);
            field = fields_.data() + used;
            roomEnd = fields_.data() + fields_.size() - WORD_ROOM;
        }
        if (end - p < 8)
            break;
        CutWord(p, MatchMask(p, pattern), start, field);
    }
    CutWord(p, MatchMaskOf(LoadPartial(p, static_cast<std::size_t>(end - p)), pattern), start,
            field);
    *field++ = QByteArrayView(start, end - start);
    return {fields_.data(), static_cast<std::size_t>(field - fields_.data())};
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

[[gnu::always_inline]] inline bool PacketCutter::takeNext(qsizetype& start, qsizetype& length) {
    for (;;) {
        const char* const base = buffer_.constData();
        const char* const end = base + buffer_.size();
        const char* const terminator = FindByte(base + head_ + scanned_, end, PACKET_END);
        if (!terminator) {
            scanned_ = buffer_.size() - head_;
            return false;
        }
        start = head_;
        length = (terminator - base) - start;
        head_ = (terminator - base) + 1;
        scanned_ = 0;
        if (length == 0)
            continue;
        if (length > MAX_PACKET_LENGTH) {
            ++dropped_;
            continue;
        }
        // The buffer is emptied by the next Append, not here: the packet's
        // bytes must stay valid until then.
        return true;
    }
}

bool PacketCutter::TakePacket(QByteArrayView& packet) {
    qsizetype start = 0;
    qsizetype length = 0;
    if (!takeNext(start, length))
        return false;
    packet = QByteArrayView(buffer_.constData() + start, length);
    return true;
}

void PacketCutter::DispatchComplete(const Dispatch& dispatch) {
    // Shares the bytes the current packet points into. A nested call that
    // appends while this one dispatches then makes the buffer detach, and the
    // packet keeps its bytes until its dispatch returns.
    QByteArray held;
    qsizetype start = 0;
    qsizetype length = 0;
    while (takeNext(start, length)) {
        if (held.constData() != buffer_.constData())
            held = buffer_;
        if (dispatch)
            dispatch(QByteArrayView(buffer_.constData() + start, length));
    }
}

void PacketCutter::Clear() {
    buffer_.truncate(0); // keeps the storage for the next bytes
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

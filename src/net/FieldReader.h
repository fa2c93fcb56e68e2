#pragma once

#include "Framing.h"
#include "protocol/FixedText.h"
#include "protocol/Limits.h"
#include "protocol/WireText.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <bit>
#include <cstdint>
#include <span>

namespace tolvar {

// Typed, checked reads of one packet's fields. Element 0 is the packet
// number; field n is element n. A read of a missing field, or of text that is
// not a decimal integer in the field's width, returns 0 and marks the reader
// failed, so a handler reads everything first and applies nothing unless
// ok() still holds.
//
// Read from the packet text itself and its separator masks, one per 64
// bytes, with a bit for the end of the text: the cutter's mask for a packet
// of up to PacketText::SHORT_PACKET bytes (the steady small packets of a
// busy map), the splitter's for a longer one. Handlers read their fields in
// order, so each read takes the next separator off the mask, inline, and
// nothing is worked out for fields never read. A read out of order counts a
// short packet's separators from the start and looks a long one's up in the
// splitter's element starts; reads in order go on from there. Plain digits
// are then parsed on the spot, and anything else is left to ParseDecimal, so
// every read gives what it gives on split fields.
class FieldReader {
public:
    // The elements must outlive the reader.
    explicit FieldReader(std::span<const QByteArrayView> elements) : span_(elements) {}
    // The list is read as it is at each read, so it may be filled after the
    // reader is made.
    explicit FieldReader(const QList<QByteArrayView>& elements) : list_(&elements) {}
    // The fields of `packet`. The packet and the splitter must outlive the
    // reader, and the splitter is not to be used for another packet meanwhile.
    FieldReader(const PacketText& packet, FieldSplitter& splitter);
    FieldReader(QByteArrayView packet, FieldSplitter& splitter)
        : FieldReader(PacketText(packet), splitter) {}
    // The fields of a packet of up to PacketText::SHORT_PACKET bytes, which
    // needs no splitter.
    explicit FieldReader(const PacketText& packet)
        : text_(packet.text.data()),
          rest_(packet.separators | std::uint64_t{1} << packet.text.size()), next_(1),
          begin_(text_), first_(rest_) {}

    // Element 0, the packet number's text.
    QByteArrayView Element0() const {
        if (next_ > 0 && first_ != 0) [[likely]]
            return {begin_, std::countr_zero(first_)};
        return otherElement0();
    }

    // Fields after the packet number.
    int count() const;
    bool ok() const { return ok_; }
    // Marks the packet malformed for a reason the types cannot see (an index
    // outside its table, a count that does not match the fields).
    void fail() { ok_ = false; }
    // Fails unless exactly / at least n fields follow the packet number.
    bool expectCount(int n);
    bool expectAtLeast(int n);

    // The reads are inline, each a handful of instructions: the steady small
    // packets are little more than these reads.
    [[gnu::always_inline]] std::uint8_t U8(int n) {
        return static_cast<std::uint8_t>(integer(n, 0, 255));
    }
    [[gnu::always_inline]] std::int16_t I16(int n) {
        return static_cast<std::int16_t>(integer(n, -32768, 32767));
    }
    [[gnu::always_inline]] std::int32_t I32(int n) {
        return static_cast<std::int32_t>(integer(n, -2147483647LL - 1, 2147483647LL));
    }
    // An int32 that must lie in [lo, hi] (a table index, a tile column, ...).
    [[gnu::always_inline]] std::int32_t Index(int n, int lo, int hi) {
        return static_cast<std::int32_t>(integer(n, lo, hi));
    }
    QString Text(int n);
    // Field n as text in `into` (see FromWireTextInto).
    [[gnu::always_inline]] void TextInto(int n, QString& into);

private:
    // The next field when it is field n and ends in the same 64 bytes, the
    // steady case, inline; false for any other read, which goes out of line.
    [[gnu::always_inline]] bool takeNext(int n, const char*& p, std::size_t& size);
    [[gnu::always_inline]] long long integer(int n, long long lo, long long hi);
    [[gnu::noinline]] long long otherInteger(int n, long long lo, long long hi);
    // Field text as an integer: plain digits of up to three inline, anything
    // else out of line.
    [[gnu::always_inline]] long long decimal(const char* p, std::size_t size, long long lo,
                                             long long hi);
    [[gnu::noinline]] long long otherDecimal(QByteArrayView text, long long lo, long long hi);
    [[gnu::noinline]] void otherTextInto(int n, QString& into);
    // Field n, or false when there is none.
    bool field(int n, QByteArrayView& text);
    // Field n of a long packet, out of order.
    bool longField(int n, QByteArrayView& text);
    QByteArrayView otherElement0() const;
    // Moves to the next mask while the current one has no bit left.
    void skipEmptyMasks();
    // A long packet's first mask: text_ has moved on 64 bytes per mask.
    const std::uint64_t* firstBlock() const { return block_ - (text_ - begin_) / 64; }
    // The lowest bit of rest_ is the one past the end.
    bool atEnd() const { return block_ == last_ && (rest_ & (rest_ - 1)) == 0; }

    std::span<const QByteArrayView> elements() const {
        return list_ ? std::span<const QByteArrayView>(list_->constData(),
                                                       static_cast<std::size_t>(list_->size()))
                     : span_;
    }

    // A reader on packet text (next_ > 0). rest_ is the mask of the 64 bytes
    // from text_ less the separators before field next_; its lowest bit is
    // the separator before field next_, or the bit past the end.
    const char* text_ = nullptr;
    std::uint64_t rest_ = 0;
    int next_ = 0;
    bool ok_ = true;
    // The whole text and its first mask. A long packet's masks are the
    // splitter's, block_ the one rest_ comes from and last_ the one with the
    // bit past the end; both are null for a short packet, which has one.
    const char* begin_ = nullptr;
    std::uint64_t first_ = 0;
    const std::uint64_t* block_ = nullptr;
    const std::uint64_t* last_ = nullptr;
    // A long packet's splitter, whose element starts serve reads out of
    // order: counting separators from the start would make a handler that
    // reads backwards quadratic in a packet of thousands of fields.
    FieldSplitter* splitter_ = nullptr;

    std::span<const QByteArrayView> span_;
    const QList<QByteArrayView>* list_ = nullptr;
};

// Reads fields n, n + 1, ... into a record's members in the order of a field
// list from protocol/RecordFields.h, each checked against its member's width:
//   RecordFieldReader read{f, 2};
//   wire::ItemFields(record, read); // read.n is the next field
struct RecordFieldReader {
    FieldReader& f;
    int n;
    bool trimTexts = false; // blanks around a text go before it is stored
    [[gnu::always_inline]] void operator()(std::uint8_t& v) { v = f.U8(n++); }
    [[gnu::always_inline]] void operator()(std::int16_t& v) { v = f.I16(n++); }
    [[gnu::always_inline]] void operator()(std::int32_t& v) { v = f.I32(n++); }
    template <int N> void operator()(FixedText<N>& text) {
        const QString t = f.Text(n++);
        text.set(trimTexts ? TrimBlanks(t) : t);
    }
    void operator()(QString& text) {
        const QString t = f.Text(n++);
        text = trimTexts ? TrimBlanks(t) : t;
    }
};

// Decimal integer text as the server writes it: an optional "-", then digits,
// nothing else. Returns false for anything else or a value outside [lo, hi].
inline bool ParseDecimal(QByteArrayView text, long long lo, long long hi, long long& out) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    // Eleven digits hold every int32 and cannot overflow a long long.
    if (p == end || end - p > 11)
        return false;
    long long value = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
        if (digit > 9)
            return false;
        value = value * 10 + digit;
    }
    if (negative)
        value = -value;
    if (value < lo || value > hi)
        return false;
    out = value;
    return true;
}

inline bool FieldReader::takeNext(int n, const char*& p, std::size_t& size) {
    if (n != next_) [[unlikely]]
        return false;
    // The lowest bit of rest_ is the separator before field n; the next one,
    // or the bit past the end, ends it.
    const std::uint64_t after = rest_ & (rest_ - 1);
    if (!after) [[unlikely]]
        return false;
    const auto start = static_cast<unsigned>(std::countr_zero(rest_)) + 1;
    p = text_ + start;
    size = static_cast<unsigned>(std::countr_zero(after)) - start;
    rest_ = after;
    ++next_;
    return true;
}

inline long long FieldReader::integer(int n, long long lo, long long hi) {
    const char* p;
    std::size_t size;
    if (takeNext(n, p, size)) [[likely]]
        return decimal(p, size, lo, hi);
    return otherInteger(n, lo, hi);
}

inline void FieldReader::TextInto(int n, QString& into) {
    const char* p;
    std::size_t size;
    if (takeNext(n, p, size)) [[likely]]
        FromWireTextInto(p, static_cast<qsizetype>(size), into);
    else
        otherTextInto(n, into);
}

inline long long FieldReader::decimal(const char* p, std::size_t size, long long lo, long long hi) {
    // Plain digits, as the server writes every number that is not negative;
    // anything else is left to ParseDecimal. Up to three digits, the most
    // common by far, are read without a loop.
    const auto digit = [p](std::size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(p[k])) - unsigned('0');
    };
    if (size == 1) {
        const unsigned d = digit(0);
        if (d <= 9 && d >= lo && d <= hi)
            return d;
    } else if (size == 2) {
        const unsigned d0 = digit(0);
        const unsigned d1 = digit(1);
        const unsigned value = d0 * 10 + d1;
        if (d0 <= 9 && d1 <= 9 && value >= lo && value <= hi)
            return value;
    } else if (size == 3) {
        const unsigned d0 = digit(0);
        const unsigned d1 = digit(1);
        const unsigned d2 = digit(2);
        const unsigned value = d0 * 100 + d1 * 10 + d2;
        if (d0 <= 9 && d1 <= 9 && d2 <= 9 && value >= lo && value <= hi)
            return value;
    }
    return otherDecimal(QByteArrayView(p, static_cast<qsizetype>(size)), lo, hi);
}

} // namespace tolvar

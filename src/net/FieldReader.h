#pragma once

#include "ByteMask.h"
#include "protocol/FixedText.h"
#include "protocol/Limits.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <bit>
#include <cstdint>
#include <span>

namespace tolvar {

class FieldSplitter;

// Typed, checked reads of one packet's fields. Element 0 is the packet
// number; field n is element n. A read of a missing field, or of text that is
// not a decimal integer in the field's width, returns 0 and marks the reader
// failed, so a handler reads everything first and applies nothing unless
// ok() still holds.
//
// Read from the packet text itself, fields asked for in order are taken
// straight from the bytes, their separators found 64 bytes at a time: the
// steady small packets of a busy map are read that way, with no split. Any
// other read (out of order, a count, a field that does not parse as plain
// digits) splits the packet once and reads the split fields, so every read
// gives what it gives on split fields.
class FieldReader {
public:
    // The elements must outlive the reader.
    explicit FieldReader(std::span<const QByteArrayView> elements)
        : span_(elements), split_(true) {}
    // The list is read as it is at each read, so it may be filled after the
    // reader is made.
    explicit FieldReader(const QList<QByteArrayView>& elements) : list_(&elements) {}
    // The fields of `packet`; TakeElement0 comes first. The packet and the
    // splitter must outlive the reader, and the splitter is not to be used
    // for another packet meanwhile.
    FieldReader(QByteArrayView packet, FieldSplitter& splitter)
        : packet_(packet), end_(packet.data() + packet.size()), splitter_(&splitter),
          next_(packet.data()), nextIndex_(0), base_(packet.data()),
          limit_(packet.size() > 64 ? packet.data() + 64 : end_),
          seps_(ByteMask(base_, static_cast<std::size_t>(limit_ - base_), FIELD_SEP)) {}

    // Element 0 of a reader on packet text, before any other read.
    QByteArrayView TakeElement0() {
        const char* const end = fieldEnd();
        const QByteArrayView element0(next_, end - next_);
        advance(end);
        return element0;
    }

    // Fields after the packet number.
    int count() const { return static_cast<int>(elements().size()) - 1; }
    bool ok() const { return ok_; }
    // Marks the packet malformed for a reason the types cannot see (an index
    // outside its table, a count that does not match the fields).
    void fail() { ok_ = false; }
    // Fails unless exactly / at least n fields follow the packet number.
    bool expectCount(int n);
    bool expectAtLeast(int n);

    std::uint8_t U8(int n) { return static_cast<std::uint8_t>(integer(n, 0, 255)); }
    std::int16_t I16(int n) { return static_cast<std::int16_t>(integer(n, -32768, 32767)); }
    std::int32_t I32(int n) {
        return static_cast<std::int32_t>(integer(n, -2147483647LL - 1, 2147483647LL));
    }
    // An int32 that must lie in [lo, hi] (a table index, a tile column, ...).
    std::int32_t Index(int n, int lo, int hi) {
        return static_cast<std::int32_t>(integer(n, lo, hi));
    }
    QString Text(int n);
    // Field n as text in `into` (see FromWireTextInto).
    void TextInto(int n, QString& into);

private:
    static constexpr int NO_FIELD = -1;

    // Inline: a map packet holds 1,555 numbers, and the call overhead would
    // cost as much as the parsing. The rare reads go out of line.
    [[gnu::always_inline]] long long integer(int n, long long lo, long long hi);
    [[gnu::noinline]] long long splitInteger(int n, long long lo, long long hi);
    // Field n taken from the text when it is the next one, else false.
    bool takeText(int n, QByteArrayView& field);
    void split() const;

    // Where field nextIndex_ of the text ends: its separator or the end.
    [[gnu::always_inline]] const char* fieldEnd() {
        while (seps_ == 0 && limit_ != end_)
            [[unlikely]] nextWindow();
        return seps_ ? base_ + std::countr_zero(seps_) : end_;
    }
    // Past the field that ends at `end`, from fieldEnd.
    [[gnu::always_inline]] void advance(const char* end) {
        if (end == end_) {
            nextIndex_ = NO_FIELD;
            return;
        }
        next_ = end + 1;
        seps_ &= seps_ - 1;
        ++nextIndex_;
    }
    void nextWindow();

    std::span<const QByteArrayView> elements() const {
        if (list_)
            return {list_->constData(), static_cast<std::size_t>(list_->size())};
        if (!split_) [[unlikely]]
            split();
        return span_;
    }

    mutable std::span<const QByteArrayView> span_;
    const QList<QByteArrayView>* list_ = nullptr;
    QByteArrayView packet_;
    const char* end_ = nullptr; // of packet_
    FieldSplitter* splitter_ = nullptr;
    // Field nextIndex_ of the text starts at next_; NO_FIELD once the text
    // is read to its end or when there is no text. seps_ marks the
    // separators from next_ to limit_, bit k standing for base_ + k.
    const char* next_ = nullptr;
    int nextIndex_ = NO_FIELD;
    const char* base_ = nullptr;
    const char* limit_ = nullptr;
    std::uint64_t seps_ = 0;
    mutable bool split_ = false;
    bool ok_ = true;
};

// Reads fields n, n + 1, ... into a record's members in the order of a field
// list from protocol/RecordFields.h, each checked against its member's width:
//   RecordFieldReader read{f, 2};
//   wire::ItemFields(record, read); // read.n is the next field
struct RecordFieldReader {
    FieldReader& f;
    int n;
    bool trimTexts = false; // blanks around a text go before it is stored
    void operator()(std::uint8_t& v) { v = f.U8(n++); }
    void operator()(std::int16_t& v) { v = f.I16(n++); }
    void operator()(std::int32_t& v) { v = f.I32(n++); }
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

inline long long FieldReader::integer(int n, long long lo, long long hi) {
    if (n == nextIndex_) [[likely]] {
        // Plain digits, as the server writes every number that is not
        // negative; anything else is left to ParseDecimal.
        const char* const start = next_;
        const char* const end = fieldEnd();
        const std::size_t length = static_cast<std::size_t>(end - start);
        if (length - 1 < 11) {
            long long value = 0;
            const char* p = start;
            for (; p != end; ++p) {
                const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
                if (digit > 9)
                    break;
                value = value * 10 + digit;
            }
            if (p == end && value >= lo && value <= hi) {
                advance(end);
                return value;
            }
        }
    }
    return splitInteger(n, lo, hi);
}

} // namespace tolvar

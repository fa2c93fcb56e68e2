#pragma once

#include "FixedText.h"
#include "Limits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <concepts>
#include <cstdint>
#include <vector>

namespace tolvar {

// Decimal integer text as both sides write it: an optional "-", then one to
// eighteen digits, nothing else (no blanks, no "+"). False for anything else.
inline bool ParseDecimal(QByteArrayView text, long long& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    // Eighteen digits always fit 64 bits; wider numbers are out of every range.
    if (p == end || end - p > 18)
        return false;
    long long v = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
        if (digit > 9)
            return false;
        v = v * 10 + digit;
    }
    value = negative ? -v : v;
    return true;
}

// Typed, checked reads of one packet's fields, for the client and the
// server alike. The packet is its text without the terminator: element 0 is
// the packet number, field n the text after the n-th FIELD_SEP. A read of a
// missing field, or of text that is not a decimal integer in the field's
// width, returns 0 (an empty text) and marks the reader failed, so a handler
// reads everything first and applies nothing unless ok() still holds.
//
// Reads in order, as handlers mostly make them, go on from a read position
// that only moves forward; a read behind it looks the field up in a table of
// every field's start, made once at the first such read, so no order of
// reads costs more than a pass over the packet each.
class FieldReader {
public:
    // `packet` must outlive the reader.
    explicit FieldReader(QByteArrayView packet);
    // A temporary byte array would not.
    template <typename T>
    requires std::same_as<T, QByteArray>
    explicit FieldReader(T&&) = delete;

    // The packet number's text.
    QByteArrayView Element0() const { return packet_.first(element0End_); }
    // Fields after the packet number.
    int count() const;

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
    // Field n as text, one character per byte (protocol/WireText.h).
    QString Text(int n);

    // Field n's bytes, or false when the packet has no field n.
    bool Field(int n, QByteArrayView& text);

private:
    long long integer(int n, long long lo, long long hi);
    // Where the field starting at `from` ends: the next separator or the end.
    qsizetype fieldEnd(qsizetype from) const;
    // Any read but the next field's.
    bool otherField(int n, QByteArrayView& text);
    void makeStarts();

    QByteArrayView packet_;
    qsizetype element0End_ = 0;
    // The read position: field next_ starts at at_, which is past the end
    // (packet size + 1) when there is no such field.
    int next_ = 1;
    qsizetype at_ = 0;
    // Where each element starts, then the packet size + 1; empty until a
    // read goes back behind the read position.
    std::vector<qsizetype> starts_;
    mutable int count_ = -1; // not counted yet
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
    template <int N> void operator()(FixedText<N>& text) { text.set(next()); }
    void operator()(QString& text) { text = next(); }

private:
    QString next() {
        const QString t = f.Text(n++);
        return trimTexts ? TrimBlanks(t) : t;
    }
};

// The reads are in the header, as plain inline functions: a map packet is
// over 1,500 of them, and a call for each step cost more than the step.

inline qsizetype FieldReader::fieldEnd(qsizetype from) const {
    const char* const p = packet_.data();
    while (from < packet_.size() && p[from] != FIELD_SEP)
        ++from;
    return from;
}

inline bool FieldReader::Field(int n, QByteArrayView& text) {
    if (n != next_ || at_ > packet_.size())
        return otherField(n, text);
    const qsizetype end = fieldEnd(at_);
    text = QByteArrayView(packet_.data() + at_, end - at_);
    at_ = end + 1;
    ++next_;
    return true;
}

inline long long FieldReader::integer(int n, long long lo, long long hi) {
    QByteArrayView text;
    long long v = 0;
    if (!Field(n, text) || !ParseDecimal(text, v) || v < lo || v > hi) {
        ok_ = false;
        return 0;
    }
    return v;
}

} // namespace tolvar

#pragma once

#include "Framing.h"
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
// Read from the packet text itself, the separators are kept as the offsets
// where elements start: in the reader, from the packet's separator mask, for
// a packet of up to SHORT_PACKET bytes (the steady small packets of a busy
// map); in the splitter, one mask per 64 bytes, for a longer one. Every read
// then looks at its own field: plain digits are parsed on the spot, and
// anything else is left to ParseDecimal, so every read gives what it gives
// on split fields.
class FieldReader {
public:
    // The elements must outlive the reader.
    explicit FieldReader(std::span<const QByteArrayView> elements) : span_(elements) {}
    // The list is read as it is at each read, so it may be filled after the
    // reader is made.
    explicit FieldReader(const QList<QByteArrayView>& elements) : list_(&elements) {}
    // The fields of `packet`. The packet and the splitter must outlive the
    // reader, and the splitter is not to be used for another packet meanwhile.
    FieldReader(const PacketText& packet, FieldSplitter& splitter) : text_(packet.text.data()) {
        if (packet.text.size() > PacketText::SHORT_PACKET) {
            const std::span<const std::uint32_t> starts = ElementStarts(packet.text, splitter);
            starts_ = starts.data();
            fieldCount_ = static_cast<int>(starts.size()) - 2;
            return;
        }
        readShort(packet);
    }
    FieldReader(QByteArrayView packet, FieldSplitter& splitter)
        : FieldReader(PacketText(packet), splitter) {}
    // The fields of a packet of up to SHORT_PACKET bytes, which needs no
    // splitter.
    explicit FieldReader(const PacketText& packet) : text_(packet.text.data()) {
        readShort(packet);
    }

    // Element 0, the packet number's text.
    QByteArrayView Element0() const { return starts_ ? element(0) : elements().front(); }

    // Fields after the packet number.
    int count() const { return starts_ ? fieldCount_ : static_cast<int>(elements().size()) - 1; }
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
    [[gnu::always_inline]] void readShort(const PacketText& packet) {
        // One past the end stands after the last element, as if a separator
        // ended it.
        int k = 0;
        shortStarts_[0] = 0;
        for (std::uint64_t mask = packet.separators; mask; mask &= mask - 1)
            shortStarts_[++k] = static_cast<std::uint32_t>(std::countr_zero(mask) + 1);
        shortStarts_[k + 1] = static_cast<std::uint32_t>(packet.text.size() + 1);
        starts_ = shortStarts_;
        fieldCount_ = k;
    }

    static std::span<const std::uint32_t> ElementStarts(QByteArrayView packet,
                                                        FieldSplitter& splitter);

    // Inline: a map packet holds 1,555 numbers, and the call overhead would
    // cost as much as the parsing. The rare reads go out of line.
    [[gnu::always_inline]] long long integer(int n, long long lo, long long hi);
    [[gnu::noinline]] long long otherInteger(int n, long long lo, long long hi);
    // Field n of a reader on packet text, or false.
    bool hasField(int n) const {
        return static_cast<unsigned>(n) - 1 < static_cast<unsigned>(fieldCount_);
    }
    QByteArrayView element(int n) const {
        const auto k = static_cast<std::size_t>(n);
        return {text_ + starts_[k], starts_[k + 1] - starts_[k] - 1};
    }
    // Field n from any reader; false when there is none.
    bool field(int n, QByteArrayView& text) const;

    std::span<const QByteArrayView> elements() const {
        return list_ ? std::span<const QByteArrayView>(list_->constData(),
                                                       static_cast<std::size_t>(list_->size()))
                     : span_;
    }

    std::span<const QByteArrayView> span_;
    const QList<QByteArrayView>* list_ = nullptr;
    // For a reader on packet text: where each element starts, fieldCount_ + 2
    // offsets into text_; 0 fields for any other reader.
    const char* text_ = nullptr;
    const std::uint32_t* starts_ = nullptr;
    int fieldCount_ = 0;
    bool ok_ = true;
    std::uint32_t shortStarts_[PacketText::SHORT_PACKET + 2];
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
    if (hasField(n)) [[likely]] {
        // Plain digits, as the server writes every number that is not
        // negative; anything else is left to ParseDecimal.
        const QByteArrayView text = element(n);
        if (static_cast<std::size_t>(text.size()) - 1 < 11) {
            long long value = 0;
            const char* p = text.data();
            const char* const end = p + text.size();
            for (; p != end; ++p) {
                const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
                if (digit > 9)
                    break;
                value = value * 10 + digit;
            }
            if (p == end && value >= lo && value <= hi)
                return value;
        }
    }
    return otherInteger(n, lo, hi);
}

} // namespace tolvar

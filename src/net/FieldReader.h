#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

namespace tolvar {

// Typed, checked reads of one packet's fields. Element 0 is the packet
// number; field n is element n. A read of a missing field, or of text that is
// not a decimal integer in the field's width, returns 0 and marks the reader
// failed, so a handler reads everything first and applies nothing unless
// ok() still holds.
class FieldReader {
public:
    explicit FieldReader(const QList<QByteArrayView>& elements) : elements_(elements) {}

    // Fields after the packet number.
    int count() const { return static_cast<int>(elements_.size()) - 1; }
    bool ok() const { return ok_; }
    // Marks the packet malformed for a reason the types cannot see (an index
    // outside its table, a count that does not match the fields).
    void fail() { ok_ = false; }
    // Fails unless exactly / at least n fields follow the packet number.
    bool expectCount(int n);
    bool expectAtLeast(int n);

    std::uint8_t U8(int n);
    std::int16_t I16(int n);
    std::int32_t I32(int n);
    // An int32 that must lie in [lo, hi] (a table index, a tile column, ...).
    std::int32_t Index(int n, int lo, int hi);
    QString Text(int n);

private:
    bool integer(int n, long long lo, long long hi, long long& out);

    const QList<QByteArrayView>& elements_;
    bool ok_ = true;
};

// Decimal integer text as the server writes it: an optional "-", then digits,
// nothing else. Returns false for anything else or a value outside [lo, hi].
bool ParseDecimal(QByteArrayView text, long long lo, long long hi, long long& out);

} // namespace tolvar

#include "FieldReader.h"

#include "data/WireText.h"

#include <limits>

namespace tolvar {

bool ParseDecimal(QByteArrayView text, long long lo, long long hi, long long& out) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == text.size() || text.size() - i > 11)
        return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < lo || value > hi)
        return false;
    out = value;
    return true;
}

bool FieldReader::expectCount(int n) {
    if (count() != n)
        ok_ = false;
    return ok_;
}

bool FieldReader::expectAtLeast(int n) {
    if (count() < n)
        ok_ = false;
    return ok_;
}

bool FieldReader::integer(int n, long long lo, long long hi, long long& out) {
    if (n < 1 || n > count() || !ParseDecimal(elements_[n], lo, hi, out)) {
        ok_ = false;
        out = 0;
        return false;
    }
    return true;
}

std::uint8_t FieldReader::U8(int n) {
    long long v = 0;
    integer(n, 0, 255, v);
    return static_cast<std::uint8_t>(v);
}

std::int16_t FieldReader::I16(int n) {
    long long v = 0;
    integer(n, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), v);
    return static_cast<std::int16_t>(v);
}

std::int32_t FieldReader::I32(int n) {
    long long v = 0;
    integer(n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), v);
    return static_cast<std::int32_t>(v);
}

std::int32_t FieldReader::Index(int n, int lo, int hi) {
    long long v = 0;
    integer(n, lo, hi, v);
    return static_cast<std::int32_t>(v);
}

QString FieldReader::Text(int n) {
    if (n < 1 || n > count()) {
        ok_ = false;
        return {};
    }
    const QByteArrayView v = elements_[n];
    return FromWireText(v.data(), v.size());
}

} // namespace tolvar

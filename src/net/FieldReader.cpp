#include "FieldReader.h"

#include "Framing.h"
#include "data/WireText.h"

namespace tolvar {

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

std::span<const std::uint32_t> FieldReader::ElementStarts(QByteArrayView packet,
                                                          FieldSplitter& splitter) {
    return splitter.Starts(packet);
}

bool FieldReader::field(int n, QByteArrayView& text) const {
    if (starts_) {
        if (!hasField(n))
            return false;
        text = element(n);
        return true;
    }
    const std::span<const QByteArrayView> e = elements();
    if (n < 1 || static_cast<std::size_t>(n) >= e.size())
        return false;
    text = e[static_cast<std::size_t>(n)];
    return true;
}

long long FieldReader::otherInteger(int n, long long lo, long long hi) {
    QByteArrayView text;
    long long v = 0;
    if (!field(n, text) || !ParseDecimal(text, lo, hi, v)) {
        ok_ = false;
        return 0;
    }
    return v;
}

QString FieldReader::Text(int n) {
    QByteArrayView v;
    if (!field(n, v)) {
        ok_ = false;
        return {};
    }
    return FromWireText(v.data(), v.size());
}

void FieldReader::TextInto(int n, QString& into) {
    QByteArrayView v;
    if (!field(n, v)) {
        ok_ = false;
        return;
    }
    FromWireTextInto(v.data(), v.size(), into);
}

} // namespace tolvar

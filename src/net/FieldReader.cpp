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

void FieldReader::split() const {
    span_ = splitter_ ? splitter_->Split(packet_) : std::span<const QByteArrayView>();
    split_ = true;
}

long long FieldReader::splitInteger(int n, long long lo, long long hi) {
    long long v = 0;
    const std::span<const QByteArrayView> e = elements();
    if (n < 1 || static_cast<std::size_t>(n) >= e.size() || !ParseDecimal(e[n], lo, hi, v)) {
        ok_ = false;
        return 0;
    }
    return v;
}

QString FieldReader::Text(int n) {
    if (shortField(n)) {
        const QByteArrayView v = field(n);
        return FromWireText(v.data(), v.size());
    }
    if (n < 1 || n > count()) {
        ok_ = false;
        return {};
    }
    const QByteArrayView v = elements()[static_cast<std::size_t>(n)];
    return FromWireText(v.data(), v.size());
}

void FieldReader::TextInto(int n, QString& into) {
    if (shortField(n)) {
        const QByteArrayView v = field(n);
        FromWireTextInto(v.data(), v.size(), into);
        return;
    }
    if (n < 1 || n > count()) {
        ok_ = false;
        return;
    }
    const QByteArrayView v = elements()[static_cast<std::size_t>(n)];
    FromWireTextInto(v.data(), v.size(), into);
}

} // namespace tolvar

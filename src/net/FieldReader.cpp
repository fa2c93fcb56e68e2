#include "FieldReader.h"

#include "Framing.h"
#include "data/WireText.h"

#include <cstring>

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

bool FieldReader::takeText(int n, QByteArrayView& field) {
    if (n != nextIndex_)
        return false;
    const char* const end = end_;
    const auto* sep = static_cast<const char*>(
        std::memchr(next_, FIELD_SEP, static_cast<std::size_t>(end - next_)));
    if (!sep) {
        field = QByteArrayView(next_, end - next_);
        nextIndex_ = NO_FIELD;
        return true;
    }
    field = QByteArrayView(next_, sep - next_);
    next_ = sep + 1;
    ++nextIndex_;
    return true;
}

QString FieldReader::Text(int n) {
    QByteArrayView v;
    if (takeText(n, v))
        return FromWireText(v.data(), v.size());
    if (n < 1 || n > count()) {
        ok_ = false;
        return {};
    }
    v = elements()[static_cast<std::size_t>(n)];
    return FromWireText(v.data(), v.size());
}

void FieldReader::TextInto(int n, QString& into) {
    QByteArrayView v;
    if (takeText(n, v)) {
        FromWireTextInto(v.data(), v.size(), into);
        return;
    }
    if (n < 1 || n > count()) {
        ok_ = false;
        return;
    }
    v = elements()[static_cast<std::size_t>(n)];
    FromWireTextInto(v.data(), v.size(), into);
}

} // namespace tolvar

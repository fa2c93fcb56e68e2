#include "FieldReader.h"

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

QString FieldReader::Text(int n) {
    if (n < 1 || n > count()) {
        ok_ = false;
        return {};
    }
    const QByteArrayView v = elements()[static_cast<std::size_t>(n)];
    return FromWireText(v.data(), v.size());
}

void FieldReader::TextInto(int n, QString& into) {
    if (n < 1 || n > count()) {
        ok_ = false;
        return;
    }
    const QByteArrayView v = elements()[static_cast<std::size_t>(n)];
    FromWireTextInto(v.data(), v.size(), into);
}

} // namespace tolvar

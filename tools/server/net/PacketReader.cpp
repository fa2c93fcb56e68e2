#include "PacketReader.h"

namespace tolvar::server {

bool parseDecimal(const QString& text, qint64* value) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (n > 0 && text.at(0) == QLatin1Char('-')) {
        negative = true;
        i = 1;
    }
    // 18 digits always fit 64 bits; wider numbers are out of every range here.
    if (i == n || n - i > 18)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    *value = negative ? -v : v;
    return true;
}

int PacketReader::packetNumber() const {
    qint64 v = 0;
    if (fields_.isEmpty() || !parseDecimal(fields_.first(), &v) || v < 0 || v > 1000)
        return -1;
    return int(v);
}

const QString* PacketReader::take() {
    if (!ok())
        return nullptr;
    if (next_ >= fields_.size()) {
        ++next_; // names the missing field
        fail(QStringLiteral("too few fields"));
        return nullptr;
    }
    return &fields_.at(next_++);
}

void PacketReader::fail(const QString& why) {
    if (error_.isEmpty())
        error_ = QStringLiteral("field %1: %2").arg(next_ - 1).arg(why);
}

qint64 PacketReader::integer(qint64 min, qint64 max) {
    const QString* field = take();
    if (!field)
        return min;
    qint64 v = 0;
    if (!parseDecimal(*field, &v)) {
        fail(QStringLiteral("not an integer"));
        return min;
    }
    if (v < min || v > max) {
        fail(QStringLiteral("%1 outside %2..%3").arg(v).arg(min).arg(max));
        return min;
    }
    return v;
}

QString PacketReader::text(int maxLength) {
    const QString* field = take();
    if (!field)
        return {};
    if (field->size() > maxLength) {
        fail(QStringLiteral("text longer than %1").arg(maxLength));
        return {};
    }
    for (QChar c : *field) {
        if (c.unicode() < 32 || c.unicode() == 127) {
            fail(QStringLiteral("control character in text"));
            return {};
        }
    }
    return *field;
}

bool PacketReader::finish() {
    if (ok() && next_ != fields_.size())
        fail(QStringLiteral("%1 fields, expected %2").arg(fieldCount()).arg(next_ - 1));
    return ok();
}

} // namespace tolvar::server

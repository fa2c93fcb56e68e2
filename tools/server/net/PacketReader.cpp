/*
 * Walks a packet's fields from left to right, with next_ starting at 1 because element 0 holds the
 * packet number. integer and text fetch through take, check the value and report problems to fail,
 * which keeps the first reason. Once an error is set, take refuses further reads.
 */
#include "PacketReader.h"

#include "protocol/WireText.h"

namespace tolvar::server {

int PacketReader::packetNumber() const {
    long long v = 0;
    if (!ParseDecimal(fields_.Element0(), v) || v < 0 || v > 1000)
        return -1;
    return int(v);
}

bool PacketReader::take(QByteArrayView& field) {
    if (!ok())
        return false;
    if (!fields_.Field(next_, field)) {
        // fail reports next_ - 1, the field last stepped past. If field 3 is missing, next_ goes
        // from 3 to 4 and the message names field 3.
        ++next_; // names the missing field
        fail(QStringLiteral("too few fields"));
        return false;
    }
    ++next_;
    return true;
}

void PacketReader::fail(const QString& why) {
    if (error_.isEmpty())
        error_ = QStringLiteral("field %1: %2").arg(next_ - 1).arg(why);
}

qint64 PacketReader::integer(qint64 min, qint64 max) {
    QByteArrayView field;
    if (!take(field))
        return min;
    long long v = 0;
    if (!ParseDecimal(field, v)) {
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
    QByteArrayView field;
    if (!take(field))
        return {};
    // One character per byte (protocol/WireText.h).
    if (field.size() > maxLength) {
        fail(QStringLiteral("text longer than %1").arg(maxLength));
        return {};
    }
    for (const char c : field) {
        // Plain char may be signed: byte 0xE9 would then be -23 and be refused as a control code,
        // while as unsigned it is 233 and passes.
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) {
            fail(QStringLiteral("control character in text"));
            return {};
        }
    }
    return FromWireText(field.data(), field.size());
}

bool PacketReader::finish() {
    // After three reads next_ is 4, so the packet must hold exactly 3 fields.
    if (ok() && next_ - 1 != fieldCount())
        fail(QStringLiteral("%1 fields, expected %2").arg(fieldCount()).arg(next_ - 1));
    return ok();
}

} // namespace tolvar::server

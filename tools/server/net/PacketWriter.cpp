#include "PacketWriter.h"

#include "ServerProtocol.h"

#include <charconv>

namespace tolvar::server {

PacketWriter::PacketWriter(ServerMsg number) {
    addDigits(int(number));
}

// Straight into the packet: every field of every packet passes here, and a
// temporary text per number cost an allocation each.
void PacketWriter::addDigits(qint64 value) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    data_.append(digits, qsizetype(end.ptr - digits));
}

PacketWriter& PacketWriter::addNumber(qint64 value) {
    data_.append(FIELD_SEP);
    addDigits(value);
    return *this;
}

PacketWriter& PacketWriter::add(const QString& text) {
    data_.append(FIELD_SEP);
    const qsizetype at = data_.size();
    data_.resize(at + text.size());
    char* out = data_.data() + at;
    for (const QChar c : text) {
        // As ToWireText writes it, with the framing codes made harmless.
        const char16_t u = c.unicode();
        const char b = u < 256 ? char(u) : '?';
        *out++ = b == FIELD_SEP || b == PACKET_END ? '?' : b;
    }
    return *this;
}

QByteArray PacketWriter::bytes() const {
    return data_ + PACKET_END;
}

} // namespace tolvar::server

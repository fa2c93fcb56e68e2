/*
 * Appends each field to one byte buffer as a separator and its text, so calls must come in wire
 * order. Finish returns a terminated copy and leaves the buffer itself open.
 */
#include "PacketWriter.h"

#include "Limits.h"

#include <charconv>

namespace tolvar {

PacketWriter::PacketWriter(int number) {
    appendDecimal(number);
}

void PacketWriter::appendDecimal(long long value) {
    // A 64-bit value takes at most 19 digits and a sign, 20 characters, so to_chars cannot run out
    // of room.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, end.ptr - digits);
}

PacketWriter& PacketWriter::Int(long long value) {
    text_.append(FIELD_SEP);
    appendDecimal(value);
    return *this;
}

PacketWriter& PacketWriter::Text(const QString& text) {
    text_.append(FIELD_SEP);
    text_.reserve(text_.size() + text.size() + 1);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool travels = u < 256 && u != FIELD_SEP && u != PACKET_END;
        text_.append(travels ? static_cast<char>(u) : '?');
    }
    return *this;
}

PacketWriter& PacketWriter::TrimmedText(const QString& text) {
    return Text(TrimBlanks(text));
}

QByteArray PacketWriter::Finish() const {
    return text_ + PACKET_END;
}

} // namespace tolvar

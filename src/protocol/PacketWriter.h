#pragma once

#include "FixedText.h"
#include "Messages.h"

#include <QByteArray>
#include <QString>

namespace tolvar {

// Builds one packet field by field, for the client and the server alike:
// the decimal packet number, each field after FIELD_SEP, then PACKET_END.
//
// Text goes one byte per character (protocol/WireText.h), and a character
// that cannot travel becomes "?": one without a byte, and the two framing
// codes, which would cut the packet there. Replacing rather than removing
// them keeps every other character where it was, so a name or chat line
// with a framing code in it cannot turn into a different, valid text (a
// name becoming another player's name once a code between letters is gone).
class PacketWriter {
public:
    explicit PacketWriter(int number);
    explicit PacketWriter(ClientMsg number) : PacketWriter(static_cast<int>(number)) {}
    explicit PacketWriter(ServerMsg number) : PacketWriter(static_cast<int>(number)) {}

    // A number in plain decimal, "-" in front when negative.
    PacketWriter& Int(long long value);
    PacketWriter& Text(const QString& text);
    // A text without leading and trailing blanks (names, passwords, record names).
    PacketWriter& TrimmedText(const QString& text);

    // The packet with its terminator.
    QByteArray Finish() const;

private:
    void appendDecimal(long long value);

    QByteArray text_;
};

// Writes a record's members in the order of a field list from
// protocol/RecordFields.h: wire::ItemFields(record, RecordFieldWriter{w}).
// Texts go trimmed, as record names always do.
struct RecordFieldWriter {
    PacketWriter& w;
    template <typename T> void operator()(const T& value) { w.Int(value); }
    template <int N> void operator()(const FixedText<N>& text) { w.TrimmedText(text.raw()); }
};

} // namespace tolvar

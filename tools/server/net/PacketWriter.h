#pragma once

#include "ServerProtocol.h"
#include "protocol/FixedText.h"

#include <QByteArray>
#include <QString>

#include <concepts>

namespace tolvar::server {

// Builds one server packet: the number, each field after FIELD_SEP, then
// PACKET_END. Texts cannot carry the two framing codes; they become '?'.
class PacketWriter {
public:
    explicit PacketWriter(ServerMsg number);

    // Also a visitor for the field lists of protocol/RecordFields.h:
    //   wire::ItemFields(record, [&w](const auto& f) { w.add(f); });
    template <std::integral T> PacketWriter& add(T value) { return addNumber(qint64(value)); }
    PacketWriter& add(const QString& text);
    PacketWriter& add(const char* text) { return add(QString::fromLatin1(text)); }
    // Record texts go without their padding.
    template <int N> PacketWriter& add(const FixedText<N>& text) { return add(text.trimmed()); }

    // The finished packet, terminator included.
    QByteArray bytes() const;

private:
    PacketWriter& addNumber(qint64 value);
    void addDigits(qint64 value);

    QByteArray data_;
};

} // namespace tolvar::server

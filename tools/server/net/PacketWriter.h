#pragma once

#include "ServerProtocol.h"
#include "protocol/FixedText.h"
#include "protocol/PacketWriter.h"

#include <QByteArray>
#include <QString>

#include <concepts>

namespace tolvar::server {

// Builds one server packet on the shared writer (protocol/PacketWriter.h):
// the number, each field after FIELD_SEP, then PACKET_END. Texts cannot
// carry the two framing codes; they become '?'.
class PacketWriter {
public:
    explicit PacketWriter(ServerMsg number) : w_(number) {}

    // Also a visitor for the field lists of protocol/RecordFields.h:
    //   wire::ItemFields(record, [&w](const auto& f) { w.add(f); });
    template <std::integral T> PacketWriter& add(T value) {
        w_.Int(static_cast<long long>(value));
        return *this;
    }
    PacketWriter& add(const QString& text) {
        w_.Text(text);
        return *this;
    }
    PacketWriter& add(const char* text) { return add(QString::fromLatin1(text)); }
    // Record texts go without their padding.
    template <int N> PacketWriter& add(const FixedText<N>& text) { return add(text.trimmed()); }

    // The finished packet, terminator included.
    QByteArray bytes() const { return w_.Finish(); }

private:
    tolvar::PacketWriter w_;
};

} // namespace tolvar::server

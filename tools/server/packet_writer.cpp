/*
 * Builds a packet as its number followed by fields, each led by FIELD_SEP; bytes() terminates a
 * copy.
 */
#include "packet_writer.h"

#include "protocol.h"
#include "wire_codec.h"

namespace tolvar::server {

PacketWriter::PacketWriter(ServerMsg number) {
    data_ = QByteArray::number(int(number));
}

PacketWriter& PacketWriter::addNumber(qint64 value) {
    data_.append(FIELD_SEP);
    data_.append(QByteArray::number(value));
    return *this;
}

PacketWriter& PacketWriter::add(const QString& text) {
    data_.append(FIELD_SEP);
    QByteArray wire = ToWireText(text);
    // A raw separator or terminator would shift later fields or end the packet early.
    wire.replace(FIELD_SEP, '?').replace(PACKET_END, '?');
    data_.append(wire);
    return *this;
}

QByteArray PacketWriter::bytes() const {
    return data_ + PACKET_END;
}

} // namespace tolvar::server

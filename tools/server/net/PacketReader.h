#pragma once

#include "protocol/FieldReader.h"
#include "protocol/FixedText.h"
#include "protocol/Limits.h"

#include <QString>

namespace tolvar::server {

// Reads the fields of one client packet in order, on the shared field
// reader, and checks each one. The first failure sticks: later reads return
// defaults, and ok() stays false, so a handler reads everything first and
// acts only when finish() is true. error() says which field failed and why.
class PacketReader {
public:
    explicit PacketReader(FieldReader& fields) : fields_(fields) {}

    // The packet number, or -1 when element 0 is not one.
    int packetNumber() const;
    int fieldCount() const { return fields_.count(); }

    // A decimal integer in [min, max]: optional '-', digits, nothing else.
    qint64 integer(qint64 min, qint64 max);
    // A text of at most maxLength characters, none of them a control code.
    QString text(int maxLength);

    // The next fields into a record's members, in the order of a field list
    // from protocol/RecordFields.h (the reader is the list's visitor), each
    // checked against its member's width; texts arrive trimmed and are cut
    // to the record's length:
    //   wire::MapPacketFields(map, wire::Revision::Without, reader);
    void operator()(std::uint8_t& v) { v = std::uint8_t(integer(0, 255)); }
    void operator()(std::int16_t& v) { v = std::int16_t(integer(-32768, 32767)); }
    void operator()(std::int32_t& v) { v = std::int32_t(integer(-2147483648LL, 2147483647LL)); }
    template <int N> void operator()(FixedText<N>& t) { t.set(text(MAX_PACKET_LENGTH).trimmed()); }

    // True when every read succeeded and no field is left over.
    bool finish();
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    bool take(QByteArrayView& field);
    void fail(const QString& why);

    FieldReader& fields_;
    int next_ = 1;
    QString error_;
};

} // namespace tolvar::server

#pragma once

#include "protocol/WireText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolvar::server {

// Wire text is one byte per character: ToWireText and FromWireText
// (protocol/WireText.h) convert it.

// Cuts the received byte stream at each packet terminator. Work is linear in
// the bytes received: consumed bytes are dropped in chunks, not per packet.
class PacketFramer {
public:
    enum class Status { Ok, Overlong };

    // Appends received bytes. Returns Overlong when the unterminated rest of
    // the stream is longer than a packet may be; the stream is then unusable.
    Status append(const QByteArray& bytes);

    // The next complete non-empty packet without its terminator, split at
    // FIELD_SEP (element 0 is the packet number), or nothing when no complete
    // packet is buffered. Sets overlong when a complete packet exceeds the
    // length limit.
    std::optional<QStringList> next(bool* overlong = nullptr);

    qsizetype buffered() const { return buffer_.size() - readPos_; }

private:
    QByteArray buffer_;
    qsizetype readPos_ = 0;
    qsizetype scanPos_ = 0;
    qsizetype tailStart_ = 0; // just after the last terminator received
};

} // namespace tolvar::server

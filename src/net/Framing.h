#pragma once

#include "ByteMask.h"
#include "Messages.h"
#include "protocol/FixedText.h"
#include "protocol/Limits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tolvar {

// Every packet, in both directions: the decimal packet number, each field
// after FIELD_SEP, then PACKET_END (protocol/Limits.h). The client accepts
// packet texts up to MAX_PACKET_LENGTH; the map data packet, the largest of
// the protocol, stays well below it.

// Builds one client packet field by field.
class PacketWriter {
public:
    explicit PacketWriter(ClientMsg number);

    // A number in plain decimal, "-" in front when negative.
    PacketWriter& Int(long long value);
    // A text as it is, except that codes 1 and 2 are removed: the server cuts
    // packets at them, so a name or chat line holding one would split the
    // packet there.
    PacketWriter& Text(const QString& text);
    // A text without leading and trailing blanks (names, passwords, record names).
    PacketWriter& TrimmedText(const QString& text);

    // The packet with its terminator.
    QByteArray Finish() const;

private:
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

// The fields of one packet at a time, split at every FIELD_SEP with empty
// fields kept; element 0 is the packet number. The views point into the
// packet text, and the storage is kept from one packet to the next, so a
// split allocates nothing once it has seen a packet with as many fields (and
// the masks nothing once it has seen one as long).
class FieldSplitter {
public:
    FieldSplitter();

    // The fields of `packet`, valid until the next Split.
    std::span<const QByteArrayView> Split(QByteArrayView packet);
    // The separators of `packet`, one mask per 64 bytes (bit i of mask k for
    // byte 64k + i), with a bit for the end as well: the bit of byte
    // packet.size(), in a mask of its own when the size is a multiple of 64.
    // Valid until the next Masks.
    std::span<const std::uint64_t> Masks(QByteArrayView packet);
    // Where each element of the packet last given to Masks starts, one
    // offset after each separator, then the packet's size + 1: element k is
    // [starts[k], starts[k + 1] - 1). Made from the masks at the first call
    // for the packet; valid until the next Masks.
    std::span<const std::uint32_t> Starts();

private:
    std::vector<QByteArrayView> fields_;
    std::vector<std::uint64_t> masks_;
    std::vector<std::uint32_t> starts_;
    std::size_t size_ = 0;       // of the packet last given to Masks
    std::size_t startCount_ = 0; // 0 until Starts has made them
};

// One received packet without its terminator. For a text of up to
// SHORT_PACKET bytes `separators` says where its FIELD_SEPs are, bit i for
// text[i]: the cutter finds them in the same pass as the terminators, so the
// steady small packets are never searched twice. Zero for a longer text.
struct PacketText {
    // Shorter than 64, so that the reader has the bit past the end in the
    // same 64 bits, and so that a packet with its terminator always lies in
    // one of the cutter's searches.
    static constexpr qsizetype SHORT_PACKET = 63;

    // Finds the separators itself.
    PacketText(QByteArrayView text);
    // `separators` must be what the text holds.
    PacketText(QByteArrayView text, std::uint64_t separators)
        : text(text), separators(separators) {}

    QByteArrayView text;
    std::uint64_t separators = 0;
};

// The receive side: bytes go in as they arrive, complete packets come out in
// arrival order as views into the received bytes, never copied. Work is
// linear in the bytes received: packets are taken from a moving read
// position instead of cutting the front off the buffer each time.
//
// A packet text longer than MAX_PACKET_LENGTH, or a run of more than that
// many bytes without a terminator, is dropped whole: its bytes are thrown
// away as they arrive and reading starts again after the next terminator, so
// a peer that never ends its packet cannot grow the buffer without bound.
class PacketCutter {
public:
    using Dispatch = std::function<void(const PacketText& packet)>;

    void Append(QByteArrayView bytes);

    // Hands every complete packet to `dispatch`, in order. Re-entrant: the
    // dispatch may run the event loop, and a nested call that appends and
    // drains the same buffer is fine: each packet is taken before it is
    // dispatched, the loop looks again after each dispatch, and the packet
    // being dispatched stays valid because this call keeps a reference to the
    // bytes it points into, so an append meanwhile writes to a copy.
    // The dispatch is any callable taking a const PacketText&; called
    // directly, the loop and a small dispatch compile as one.
    template <typename F> void DispatchComplete(F&& dispatch);

    // Forgets everything not yet cut, including a packet being dropped.
    void Clear();

    // The bytes received but not yet cut into packets.
    const QByteArray& Pending() const;
    // Some received bytes are not cut yet (cheap: nothing is moved).
    bool HasBytes() const { return buffer_.size() > head_; }
    // True while the rest of an oversized packet is being thrown away.
    bool Discarding() const { return discarding_; }
    // Packets dropped for their length since the start.
    int DroppedCount() const { return dropped_; }

private:
    // The next complete, non-empty packet as offsets into the buffer, for the
    // loop in DispatchComplete to keep in registers; moves past it. Empty
    // pieces, from a terminator at the start or two in a row, are skipped.
    [[gnu::always_inline]] bool takeNext(qsizetype& start, qsizetype& length,
                                         std::uint64_t& separators);
    void compact() const;

    mutable QByteArray buffer_;
    mutable qsizetype head_ = 0; // start of the bytes not yet cut
    // Bytes before scanEnd_ have been searched: every terminator among them
    // from head_ on is a set bit of ends_, bit k standing for endsBase_ + k;
    // seps_ holds the separators of the same 64 bytes.
    mutable qsizetype scanEnd_ = 0;
    mutable qsizetype endsBase_ = 0;
    mutable std::uint64_t ends_ = 0;
    mutable std::uint64_t seps_ = 0;
    qsizetype tail_ = 0; // bytes at the end after the last terminator
    bool discarding_ = false;
    int dropped_ = 0;
};

inline bool PacketCutter::takeNext(qsizetype& start, qsizetype& length, std::uint64_t& separators) {
    for (;;) {
        while (ends_ == 0) {
            const qsizetype size = buffer_.size();
            if (scanEnd_ >= size)
                return false;
            // A short packet begun in the bytes searched before is searched
            // again from its start, so that its separators come in one mask.
            const qsizetype base = scanEnd_ - head_ < 64 ? head_ : scanEnd_;
            const qsizetype n = std::min<qsizetype>(64, size - base);
            static constexpr char BYTES[2] = {PACKET_END, FIELD_SEP};
            const ByteMasks<2> found =
                FindBytes(buffer_.constData() + base, static_cast<std::size_t>(n), BYTES);
            ends_ = found.masks[0];
            seps_ = found.masks[1];
            endsBase_ = base;
            scanEnd_ = base + n;
        }
        const qsizetype terminator = endsBase_ + std::countr_zero(ends_);
        ends_ &= ends_ - 1;
        start = head_;
        length = terminator - start;
        head_ = terminator + 1;
        if (length == 0)
            continue;
        if (start >= endsBase_) {
            // Inside the 64 bytes searched last, so shorter than 64.
            separators = (seps_ >> (start - endsBase_)) & ((std::uint64_t{1} << length) - 1);
        } else {
            // Begun in the bytes searched before. A search starts again at
            // a pending packet shorter than 64 bytes, so this one is longer.
            separators = 0;
            if (length > MAX_PACKET_LENGTH) {
                ++dropped_;
                continue;
            }
        }
        // The buffer is emptied by the next Append, not here: the packet's
        // bytes must stay valid until then.
        return true;
    }
}

template <typename F> void PacketCutter::DispatchComplete(F&& dispatch) {
    // Shares the bytes the current packet points into. A nested call that
    // appends while this one dispatches then makes the buffer detach, and the
    // packet keeps its bytes until its dispatch returns.
    QByteArray held;
    qsizetype start = 0;
    qsizetype length = 0;
    std::uint64_t separators = 0;
    while (takeNext(start, length, separators)) {
        if (held.constData() != buffer_.constData())
            held = buffer_;
        dispatch(PacketText(QByteArrayView(buffer_.constData() + start, length), separators));
    }
}

} // namespace tolvar

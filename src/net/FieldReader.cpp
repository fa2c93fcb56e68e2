/*
 * Reads a packet's fields by number from bit masks that mark the separators, plus one bit just
 * past the end. Reading in order takes one bit off per field; jumps recount from the start or, for
 * long packets, use the splitter's table of starts. A missing or malformed field clears ok_, which
 * nothing here sets again, so callers can read several fields and test once. Fields are views into
 * the packet's bytes, which must outlive them.
 */
#include "FieldReader.h"

#include "Framing.h"
#include "data/WireText.h"

#include <bit>

namespace tolvar {

FieldReader::FieldReader(const PacketText& packet, FieldSplitter& splitter) {
    if (packet.text.size() <= PacketText::SHORT_PACKET) {
        *this = FieldReader(packet);
        return;
    }
    // The masks live in the splitter, so it must outlast this reader and not be given another
    // packet meanwhile.
    const std::span<const std::uint64_t> masks = splitter.Masks(packet.text);
    text_ = begin_ = packet.text.data();
    block_ = masks.data();
    last_ = block_ + masks.size() - 1;
    splitter_ = &splitter;
    rest_ = first_ = *block_;
    next_ = 1;
}

// Moves on to the next block that has a bit left, keeping text_ at the byte that bit 0 of rest_
// stands for.
void FieldReader::skipEmptyMasks() {
    // The last mask holds the bit past the end, which is never taken off.
    while (rest_ == 0) {
        ++block_;
        text_ += 64;
        rest_ = *block_;
    }
}

QByteArrayView FieldReader::otherElement0() const {
    if (next_ == 0)
        return elements().front();
    // Element 0 runs on past the first 64 bytes.
    const std::uint64_t* block = firstBlock();
    qsizetype at = 0;
    for (; *block == 0; ++block)
        at += 64;
    return {begin_, at + std::countr_zero(*block)};
}

int FieldReader::count() const {
    if (next_ == 0)
        return static_cast<int>(elements().size()) - 1;
    // Separators plus the end bit equal the number of elements, and element 0 is not counted: "7",
    // "a" and "b" have two separators and the end bit, so 3 - 1 = 2.
    if (!last_)
        return std::popcount(first_) - 1;
    int bits = 0;
    for (const std::uint64_t* block = firstBlock(); block <= last_; ++block)
        bits += std::popcount(*block);
    return bits - 1;
}

bool FieldReader::expectCount(int n) {
    if (count() != n)
        ok_ = false;
    return ok_;
}

bool FieldReader::expectAtLeast(int n) {
    if (count() < n)
        ok_ = false;
    return ok_;
}

bool FieldReader::field(int n, QByteArrayView& text) {
    // With next_ at 0 the reader answers from the ready-made elements and uses no masks.
    if (next_ == 0) {
        const std::span<const QByteArrayView> e = elements();
        if (n < 1 || static_cast<std::size_t>(n) >= e.size())
            return false;
        text = e[static_cast<std::size_t>(n)];
        return true;
    }
    if (n != next_ && splitter_)
        return longField(n, text);
    if (n != next_) {
        // Out of order: count the separators before field n from the start;
        // reading on in order from there is inline again.
        if (n < 1)
            return false;
        text_ = begin_;
        rest_ = first_;
        // The lowest bit of rest_ is the separator before field next_. Stopping early keeps the
        // two in step, so a later read still starts from a true position.
        for (next_ = 1; next_ < n; ++next_) {
            skipEmptyMasks();
            if (atEnd())
                return false;
            rest_ &= rest_ - 1;
        }
    }
    skipEmptyMasks();
    if (atEnd())
        return false;
    // Take "7", "ab", "c" with separators at 1 and 4: field 1 starts at 2, bit 1 is taken off, and
    // bit 4 ends it. Bit 4 stays, as the separator before field 2. The start is a pointer because
    // the next skip may move text_.
    const char* const start = text_ + std::countr_zero(rest_) + 1;
    rest_ &= rest_ - 1;
    skipEmptyMasks();
    text = QByteArrayView(start, text_ + std::countr_zero(rest_));
    ++next_;
    return true;
}

bool FieldReader::longField(int n, QByteArrayView& text) {
    const std::uint64_t* const first = firstBlock();
    const std::span<const std::uint32_t> starts = splitter_->Starts();
    // starts holds the elements' starts and the closing offset.
    if (n < 1 || static_cast<std::size_t>(n) + 1 >= starts.size())
        return false;
    const std::uint32_t start = starts[static_cast<std::size_t>(n)];
    // Each start is one past the separator before it, so the next start less one is where this
    // field ends.
    const std::uint32_t end = starts[static_cast<std::size_t>(n) + 1] - 1;
    text = QByteArrayView(begin_ + start, end - start);
    // On from the separator after field n, or the bit past the end.
    block_ = first + end / 64;
    text_ = begin_ + 64 * (end / 64);
    // Clears the bits before the end. With end at 130, block 2 begins at byte 128 and its bits 0
    // and 1 go, leaving bit 2 as the next separator.
    rest_ = *block_ & ~std::uint64_t{0} << end % 64;
    next_ = n + 1;
    return true;
}

long long FieldReader::otherInteger(int n, long long lo, long long hi) {
    QByteArrayView text;
    if (!field(n, text)) {
        // The 0 returned here may lie outside lo to hi, so the value counts only while ok_ holds.
        ok_ = false;
        return 0;
    }
    return decimal(text.data(), static_cast<std::size_t>(text.size()), lo, hi);
}

long long FieldReader::otherDecimal(QByteArrayView text, long long lo, long long hi) {
    long long v = 0;
    if (!ParseDecimal(text, lo, hi, v)) {
        ok_ = false;
        return 0;
    }
    return v;
}

QString FieldReader::Text(int n) {
    QByteArrayView v;
    if (!field(n, v)) {
        ok_ = false;
        return {};
    }
    return FromWireText(v.data(), v.size());
}

void FieldReader::otherTextInto(int n, QString& into) {
    QByteArrayView v;
    if (!field(n, v)) {
        ok_ = false;
        // A missing field leaves the caller's string as it was.
        return;
    }
    FromWireTextInto(v.data(), v.size(), into);
}

} // namespace tolvar

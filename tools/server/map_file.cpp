/*
 * Converts a map to and from a binary record of fixed size, with no tags or field lengths inside.
 * A small writer and reader handle the single values, and the encoder and decoder call them in the
 * same field order. That order is the format: a field added, moved or widened on one side must be
 * changed on the other, and the size constant with it.
 */
#include "map_file.h"

#include "wire_codec.h"

namespace tolvar::server {

namespace {

class Writer {
public:
    explicit Writer(QByteArray& out) : out_(out) {}
    void u8(int v) { out_.append(char(uint8_t(v))); }
    // Keeps the low 16 bits, low byte first: 300 is 0x012C and is stored as 2C 01. A value outside
    // the range wraps, so 40000 is read back as -25536.
    void i16(int v) {
        const auto u = uint16_t(int16_t(v));
        out_.append(char(u & 0xFF));
        out_.append(char(u >> 8));
    }
    void i32(int32_t v) {
        const auto u = uint32_t(v);
        for (int shift = 0; shift < 32; shift += 8)
            out_.append(char((u >> shift) & 0xFF));
    }
    // Cuts long text and fills short text with spaces, because the fields behind it are found by
    // position alone.
    void text(const QString& s, int length) {
        QByteArray bytes = toWire(s.left(length));
        bytes.append(QByteArray(length - bytes.size(), ' '));
        out_.append(bytes);
    }

private:
    QByteArray& out_;
};

// Does no bounds checks of its own; decodeMapFile tests the total length before making one. It
// keeps a reference, so the data must outlive it.
class Reader {
public:
    explicit Reader(const QByteArray& in) : in_(in) {}
    uint8_t u8() { return uint8_t(in_.at(pos_++)); }
    int16_t i16() {
        const uint16_t lo = u8();
        const uint16_t hi = u8();
        return int16_t(lo | (hi << 8));
    }
    int32_t i32() {
        uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8)
            v |= uint32_t(u8()) << shift;
        return int32_t(v);
    }
    QString text(int length) {
        const QString s = fromWire(in_.mid(pos_, length));
        pos_ += length;
        return s;
    }

private:
    const QByteArray& in_;
    qsizetype pos_ = 0;
};

} // namespace

QByteArray encodeMapFile(const GameMap& map) {
    QByteArray out;
    out.reserve(MAP_FILE_SIZE);
    Writer w(out);
    w.text(map.name, NAME_LENGTH);
    w.i32(map.revision);
    w.u8(map.moral);
    w.i16(map.tileSet);
    w.i16(map.up);
    w.i16(map.down);
    w.i16(map.left);
    w.i16(map.right);
    w.u8(map.music);
    w.i16(map.bootMap);
    w.u8(map.bootX);
    w.u8(map.bootY);
    w.u8(map.shop);
    // Tiles go row by row, 15 bytes each: seven 16-bit values and one byte for the type.
    for (int y = 0; y < MAP_HEIGHT; ++y) {
        for (int x = 0; x < MAP_WIDTH; ++x) {
            const MapTile& t = map.tile(x, y);
            w.i16(t.ground);
            w.i16(t.mask);
            w.i16(t.anim);
            w.i16(t.fringe);
            w.u8(t.type);
            w.i16(t.data1);
            w.i16(t.data2);
            w.i16(t.data3);
        }
    }
    for (uint8_t n : map.npc)
        w.u8(n);
    return out;
}

std::optional<GameMap> decodeMapFile(const QByteArray& data) {
    // A file that is too short or too long is refused whole. Field values are not range-checked
    // here.
    if (data.size() != MAP_FILE_SIZE)
        return std::nullopt;
    Reader r(data);
    GameMap map;
    // Trimming takes off the padding, along with any spaces the name itself began or ended with.
    map.name = r.text(NAME_LENGTH).trimmed();
    map.revision = r.i32();
    map.moral = r.u8();
    map.tileSet = r.i16();
    map.up = r.i16();
    map.down = r.i16();
    map.left = r.i16();
    map.right = r.i16();
    map.music = r.u8();
    map.bootMap = r.i16();
    map.bootX = r.u8();
    map.bootY = r.u8();
    map.shop = r.u8();
    for (int y = 0; y < MAP_HEIGHT; ++y) {
        for (int x = 0; x < MAP_WIDTH; ++x) {
            MapTile& t = map.tile(x, y);
            t.ground = r.i16();
            t.mask = r.i16();
            t.anim = r.i16();
            t.fringe = r.i16();
            t.type = r.u8();
            t.data1 = r.i16();
            t.data2 = r.i16();
            t.data3 = r.i16();
        }
    }
    for (uint8_t& n : map.npc)
        n = r.u8();
    return map;
}

QString mapFileName(int mapNumber) {
    return QStringLiteral("map%1.map").arg(mapNumber);
}

} // namespace tolvar::server

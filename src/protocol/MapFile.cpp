#include "MapFile.h"

#include "RecordFields.h"
#include "WireText.h"

#include <QtEndian>

namespace tolvar {

namespace {

constexpr int TILE_BYTES = 15;
constexpr int TILES_OFFSET = 41;
constexpr int NPCS_OFFSET = TILES_OFFSET + TILE_BYTES * MAP_WIDTH * MAP_HEIGHT;
static_assert(NPCS_OFFSET + MAX_MAP_NPCS == MAP_FILE_SIZE);

struct Writer {
    QByteArray& out;
    template <typename T> void operator()(const T& v) {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        out.append(b, sizeof(T));
    }
    template <int N> void operator()(const FixedText<N>& t) { out.append(ToWireText(t.raw())); }
};

// Only ever handed a buffer of exactly MAP_FILE_SIZE bytes, which the field
// list fills to the byte (static_assert above).
struct Reader {
    const char* p;
    template <typename T> void operator()(T& v) {
        v = qFromLittleEndian<T>(p);
        p += sizeof(T);
    }
    template <int N> void operator()(FixedText<N>& t) {
        t.set(FromWireText(p, N));
        p += N;
    }
};

} // namespace

QByteArray EncodeMapFile(const MapRecord& map) {
    QByteArray out;
    out.reserve(MAP_FILE_SIZE);
    wire::MapFileFields(map, Writer{out});
    return out;
}

bool DecodeMapFile(const QByteArray& bytes, MapRecord& map) {
    if (bytes.size() != MAP_FILE_SIZE)
        return false;
    MapRecord m;
    wire::MapFileFields(m, Reader{bytes.constData()});
    map = m;
    return true;
}

QString MapFileName(int mapNumber) {
    return QStringLiteral("map%1.map").arg(mapNumber);
}

} // namespace tolvar

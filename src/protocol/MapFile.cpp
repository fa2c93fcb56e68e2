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

// Writes into a buffer already MAP_FILE_SIZE bytes long: one append per field
// cost more than all the rest of a map's handling.
struct Writer {
    char* p;
    template <typename T> void operator()(const T& v) {
        qToLittleEndian(v, p);
        p += sizeof(T);
    }
    // A stored text is always N characters; as in ToWireText, one that has
    // no byte becomes "?".
    template <int N> void operator()(const FixedText<N>& t) {
        const QString& text = t.raw();
        for (qsizetype i = 0; i < N; ++i) {
            const char16_t c = text.at(i).unicode();
            *p++ = c < 256 ? static_cast<char>(c) : '?';
        }
    }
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
    QByteArray out(MAP_FILE_SIZE, Qt::Uninitialized);
    Writer writer{out.data()};
    wire::MapFileFields(map, writer);
    Q_ASSERT(writer.p == out.constData() + out.size());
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

#include "MapCache.h"

#include "WireText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace tolvar {

namespace {

constexpr int TILE_BYTES = 15;
constexpr int TILES_OFFSET = 41;
constexpr int NPCS_OFFSET = TILES_OFFSET + TILE_BYTES * MAP_WIDTH * MAP_HEIGHT;
static_assert(NPCS_OFFSET + MAX_MAP_NPCS == MAP_FILE_SIZE);

class Writer {
public:
    explicit Writer(QByteArray& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.append(static_cast<char>(v)); }
    void i16(std::int16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        out_.append(b, 2);
    }
    void i32(std::int32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        out_.append(b, 4);
    }
    void text(const QString& t) { out_.append(ToWireText(t)); }

private:
    QByteArray& out_;
};

class Reader {
public:
    explicit Reader(const QByteArray& in) : p_(in.constData()) {}
    std::uint8_t u8() { return static_cast<std::uint8_t>(*p_++); }
    std::int16_t i16() {
        auto v = qFromLittleEndian<std::int16_t>(p_);
        p_ += 2;
        return v;
    }
    std::int32_t i32() {
        auto v = qFromLittleEndian<std::int32_t>(p_);
        p_ += 4;
        return v;
    }
    QString text(int n) {
        QString t = FromWireText(p_, n);
        p_ += n;
        return t;
    }

private:
    const char* p_;
};

} // namespace

QByteArray EncodeMapFile(const MapRecord& map) {
    QByteArray out;
    out.reserve(MAP_FILE_SIZE);
    Writer w(out);
    w.text(map.Name.raw());
    w.i32(map.Revision);
    w.u8(map.Moral);
    w.i16(map.TileSet);
    w.i16(map.Up);
    w.i16(map.Down);
    w.i16(map.Left);
    w.i16(map.Right);
    w.u8(map.Music);
    w.i16(map.BootMap);
    w.u8(map.BootX);
    w.u8(map.BootY);
    w.u8(map.Shop);
    for (int y = 0; y <= MAX_MAPY; ++y) {
        for (int x = 0; x <= MAX_MAPX; ++x) {
            const TileRecord& t = map.Tile(x, y);
            w.i16(t.Ground);
            w.i16(t.Mask);
            w.i16(t.Anim);
            w.i16(t.Fringe);
            w.u8(t.Type);
            w.i16(t.Data1);
            w.i16(t.Data2);
            w.i16(t.Data3);
        }
    }
    for (int n = 1; n <= MAX_MAP_NPCS; ++n)
        w.u8(map.Npc[n]);
    return out;
}

bool DecodeMapFile(const QByteArray& bytes, MapRecord& map) {
    if (bytes.size() != MAP_FILE_SIZE)
        return false;
    MapRecord m;
    Reader r(bytes);
    m.Name.set(r.text(NAME_LENGTH));
    m.Revision = r.i32();
    m.Moral = r.u8();
    m.TileSet = r.i16();
    m.Up = r.i16();
    m.Down = r.i16();
    m.Left = r.i16();
    m.Right = r.i16();
    m.Music = r.u8();
    m.BootMap = r.i16();
    m.BootX = r.u8();
    m.BootY = r.u8();
    m.Shop = r.u8();
    for (int y = 0; y <= MAX_MAPY; ++y) {
        for (int x = 0; x <= MAX_MAPX; ++x) {
            TileRecord& t = m.Tile(x, y);
            t.Ground = r.i16();
            t.Mask = r.i16();
            t.Anim = r.i16();
            t.Fringe = r.i16();
            t.Type = r.u8();
            t.Data1 = r.i16();
            t.Data2 = r.i16();
            t.Data3 = r.i16();
        }
    }
    for (int n = 1; n <= MAX_MAP_NPCS; ++n)
        m.Npc[n] = r.u8();
    map = m;
    return true;
}

QString MapCache::MapFilePath(int mapNumber) const {
    return QDir(cacheDir_).filePath(QStringLiteral("maps/map%1.map").arg(mapNumber));
}

bool MapCache::HasMap(int mapNumber) const {
    const QFileInfo info(MapFilePath(mapNumber));
    return info.isFile() && info.size() == MAP_FILE_SIZE;
}

bool MapCache::SaveMapCache(int mapNumber, const MapRecord& map) const {
    if (!QDir().mkpath(QDir(cacheDir_).filePath(QStringLiteral("maps"))))
        return false;
    QSaveFile file(MapFilePath(mapNumber));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = EncodeMapFile(map);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool MapCache::LoadMapCache(int mapNumber, MapRecord& map) const {
    QFile file(MapFilePath(mapNumber));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return DecodeMapFile(file.read(MAP_FILE_SIZE + 1), map);
}

bool FileExists(const QString& name, bool raw, const QString& baseDir) {
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!raw)
        path = baseDir + QLatin1Char('/') + path;
    return QFileInfo(QDir::cleanPath(path)).isFile();
}

} // namespace tolvar

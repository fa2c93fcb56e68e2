#include "MapCache.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tolvar {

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

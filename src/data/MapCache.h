#pragma once

#include "Records.h"
#include "protocol/MapFile.h"

#include <QByteArray>
#include <QString>

namespace tolvar {

// The map file codec (EncodeMapFile, DecodeMapFile) is the protocol library's.

// The cache of received maps: <cache folder>/maps/map<N>.map.
class MapCache {
public:
    explicit MapCache(QString cacheDir) : cacheDir_(std::move(cacheDir)) {}

    QString MapFilePath(int mapNumber) const;
    // A cached copy exists: a file of exactly the map file's size. A torn or
    // foreign file counts as absent, so the map is asked for again.
    bool HasMap(int mapNumber) const;
    // Writes to a temporary file and renames it over the old one, so a crash
    // never leaves a torn cache file. False when the file cannot be written.
    bool SaveMapCache(int mapNumber, const MapRecord& map) const;
    // False, with `map` untouched, when the file is missing or unreadable.
    bool LoadMapCache(int mapNumber, MapRecord& map) const;

    const QString& cacheDir() const { return cacheDir_; }

private:
    QString cacheDir_;
};

// An ordinary file (not a folder) of that name exists. Unless raw, the name
// is relative to `baseDir`; backslashes count as folder separators.
bool FileExists(const QString& name, bool raw, const QString& baseDir);

} // namespace tolvar

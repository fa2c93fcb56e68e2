#pragma once

#include "Records.h"
#include "protocol/MapFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tolvar {

// The map file codec (EncodeMapFile, DecodeMapFile) is the protocol library's.

// A map the client can hold, from its cache as from the server: any value its
// field's width allows (the file's layout and the map packet's reads give no
// other), with a shop of the shop table or none, which the map data handler
// asks too (the trade window looks the shop up). A file is held to no other
// rule than the packet; the digest beside it tells a damaged one.
bool IsPossibleMap(const MapRecord& map);

// The digest kept beside a cache file: SHA-256 of the map number (4 bytes,
// little-endian) and the file's bytes, so a file copied from another map
// fails as surely as a damaged one.
QByteArray MapCacheDigest(int mapNumber, const QByteArray& fileBytes);

// A cache file and its digest as read from disk, checked: false, with `map`
// untouched, unless the digest is the file's, the file is one map file, and
// its values are possible.
bool DecodeCachedMap(int mapNumber, const QByteArray& fileBytes, const QByteArray& digest,
                     MapRecord& map);

// The cache of received maps: <cache folder>/maps/map<N>.map, each with its
// digest in map<N>.sum. Only maps 1..MAX_MAPS are kept, which bounds the
// files (and the writes waiting) a server can make the client keep.
//
// A file is written to a temporary name and renamed over the old one, so a
// crash never leaves a torn file: the file is the last map saved or the one
// before, and a map file that does not match its digest (a crash between the
// two renames, a damaged disk, a hand-edited file) counts as absent. Nothing
// is synced to the disk: a cache file the server can send again is not worth
// a wait on the disk, and after a power loss the digest tells a file the
// system did not keep whole.
//
// With WriteBehind, SaveMapCache only queues the bytes; one writer thread
// writes them, keeping at most one waiting write per map (a newer save of the
// same map replaces the waiting one). Reads see the queued bytes at once, and
// the destructor writes everything still queued. With KeepInMemory nothing
// is written at all and reads see every save: for the fuzzer, whose inputs
// would otherwise spend most of their time in file writes.
class MapCache {
public:
    enum WriteMode { WriteNow, WriteBehind, KeepInMemory };

    explicit MapCache(QString cacheDir, WriteMode mode = WriteNow);
    ~MapCache();
    MapCache(const MapCache&) = delete;
    MapCache& operator=(const MapCache&) = delete;

    QString MapFilePath(int mapNumber) const;
    // A cached copy may exist: a queued save, or a file of exactly the map
    // file's size. LoadMapCache has the last word.
    bool HasMap(int mapNumber) const;
    // False when the number is not one the cache keeps; with WriteNow also
    // when the files cannot be written.
    bool SaveMapCache(int mapNumber, const MapRecord& map) const;
    // False, with `map` untouched, when there is no cached copy or the file
    // is not one the cache wrote for that map (DecodeCachedMap).
    bool LoadMapCache(int mapNumber, MapRecord& map) const;
    // Waits until every queued save is on disk (immediate with WriteNow).
    // False when a write since the last Flush failed.
    bool Flush() const;

    const QString& cacheDir() const { return cacheDir_; }

    class Writer;

private:
    QString cacheDir_;
    std::unique_ptr<Writer> writer_;
};

// An ordinary file (not a folder) of that name exists. Unless raw, the name
// is relative to `baseDir`; backslashes count as folder separators.
bool FileExists(const QString& name, bool raw, const QString& baseDir);

} // namespace tolvar

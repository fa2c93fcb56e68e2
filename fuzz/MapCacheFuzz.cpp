// The map cache decoder: the checks a cache file and its digest pass before
// the client trusts them.
//
// Input layout: byte 0 is the map number (low seven bits); with bit 7 set
// the next 32 bytes are the digest as read from disk, otherwise the digest
// is the file's own, so the input reaches the value checks. The rest is the
// file.
#include "data/MapCache.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvar;
    if (size < 1)
        return 0;
    const int number = data[0] & 0x7F;
    const QByteArray rest = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1,
                                                    static_cast<qsizetype>(size - 1));
    const bool digestGiven = (data[0] & 0x80) != 0;
    const QByteArray file = digestGiven ? rest.mid(32) : rest;
    const QByteArray digest = digestGiven ? rest.left(32) : MapCacheDigest(number, file);

    MapRecord map;
    if (!DecodeCachedMap(number, file, digest, map))
        return 0;
    // A map the cache hands out is one it could have saved: its file reads
    // back as the same map.
    MapRecord again;
    const QByteArray saved = EncodeMapFile(map);
    if (!IsPossibleMap(map) ||
        !DecodeCachedMap(number, saved, MapCacheDigest(number, saved), again) || !(again == map))
        std::abort();
    return 0;
}

#pragma once

#include "Records.h"

#include <QByteArray>
#include <QString>

namespace tolvar {

// The map file: the map record packed field after field (RecordFields.h),
// integers little-endian, texts space-padded to their length.
inline constexpr int MAP_FILE_SIZE = 2926;

QByteArray EncodeMapFile(const MapRecord& map);
// False, with `map` untouched, unless `bytes` is exactly one map file.
bool DecodeMapFile(const QByteArray& bytes, MapRecord& map);

// "map12.map": the file name of map 12, in the server's data folder and the
// client's cache alike.
QString MapFileName(int mapNumber);

} // namespace tolvar

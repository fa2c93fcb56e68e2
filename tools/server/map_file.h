#pragma once

#include "game_map.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvar::server {

// The 2926-byte map file: fields packed in order, little-endian, the name
// space-padded to 20 bytes, tiles stored row by row.
inline constexpr int MAP_FILE_SIZE = 2926;

QByteArray encodeMapFile(const GameMap& map);
// Nothing when the data is not exactly one map file.
std::optional<GameMap> decodeMapFile(const QByteArray& data);

QString mapFileName(int mapNumber); // "map12.map"

} // namespace tolvar::server

#pragma once

#include "AssetManifest.h"
#include "GameContent.h"
#include "World.h"

namespace tolvar::server {

// Map numbers of the generated world.
enum BuiltMap : int {
    MAP_TOWN = 1,
    MAP_FIELDS = 2,
    MAP_FOREST = 3,
    MAP_DUNGEON = 4,
    MAP_CRYPT = 5,
    MAP_SMITHY = 6
};

// Where a new character starts.
inline constexpr int START_MAP = MAP_TOWN;
inline constexpr int START_X = 9;
inline constexpr int START_Y = 6;

// Builds the starting world (a town with a shop and a smithy, fields, a
// forest, a dungeon behind a key door and a crypt below it) into an empty World; every map
// starts at the given revision.
bool buildWorld(World& world, const AssetManifest& assets, const GameContent& content,
                int firstRevision, QString* error);

} // namespace tolvar::server

#pragma once

#include "net/ServerProtocol.h"
#include "protocol/Records.h"

namespace tolvar::server {

// A map is kept as the map record of the wire and the map file
// (protocol/Records.h): tiles indexed (column, row), NPC slots from 1.

// The neighbour beyond an edge, by Direction; 0 for none.
int mapNeighbour(const MapRecord& map, int dir);

} // namespace tolvar::server

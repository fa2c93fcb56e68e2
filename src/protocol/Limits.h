#pragma once

// The limits of the game and its wire, the same on the client and the server.

namespace tolvar {

// Framing: fields follow the packet number, each after FIELD_SEP, and
// PACKET_END closes the packet.
inline constexpr char FIELD_SEP = '\x01';
inline constexpr char PACKET_END = '\x02';
// A packet, everything before its terminator, never exceeds this many
// characters: the client keeps buffer positions in 16-bit integers.
inline constexpr int MAX_PACKET_LENGTH = 32765;

// The version the log-in packet carries and the server expects.
inline constexpr int VERSION_MAJOR = 4;
inline constexpr int VERSION_MINOR = 0;
inline constexpr int VERSION_REVISION = 0;

inline constexpr int MAX_PLAYERS = 70;
inline constexpr int MAX_ITEMS = 255;
inline constexpr int MAX_NPCS = 255;
inline constexpr int MAX_SHOPS = 50;
inline constexpr int MAX_SPELLS = 255;
inline constexpr int MAX_MAPS = 100;
inline constexpr int MAX_MAP_ITEMS = 20;
inline constexpr int MAX_MAP_NPCS = 5;
inline constexpr int MAX_INV = 50;
inline constexpr int MAX_PLAYER_SPELLS = 20;
inline constexpr int MAX_TRADES = 8;
inline constexpr int MAX_CHARS = 3;
inline constexpr int MAX_MAPX = 15;
inline constexpr int MAX_MAPY = 11;
inline constexpr int NAME_LENGTH = 20;
inline constexpr int SAY_LENGTH = 100;
inline constexpr int SPELL_ANIM_SLOTS = 10;
inline constexpr int MAX_ACCESS = 4;

inline constexpr int MAP_WIDTH = MAX_MAPX + 1;
inline constexpr int MAP_HEIGHT = MAX_MAPY + 1;
inline constexpr int TILE_SIZE = 32;
inline constexpr int VITAL_COUNT = 3;
inline constexpr int STAT_COUNT = 4;
inline constexpr int EQUIPMENT_SLOTS = 4;

} // namespace tolvar

/*
 * Builds one fixed map record, filling the tiles and NPC slots by formula, so a test can work out
 * what each field must hold.
 */
#pragma once

#include "protocol/Records.h"

#include <QString>

#include <cstdint>

namespace tolvar::test {

// Every header value and every tile field different, so a field out of
// place shows.
inline MapRecord SampleMap() {
    MapRecord m;
    m.Name.set(QStringLiteral("Town"));
    // Four different bytes, so a swapped byte order shows.
    m.Revision = 0x01020304;
    m.Moral = 1;
    m.TileSet = 2;
    m.Up = -1;
    m.Down = 3;
    m.Left = 4;
    m.Right = 5;
    m.Music = 6;
    m.BootMap = 7;
    m.BootX = 8;
    m.BootY = 9;
    m.Shop = 10;
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y) {
            TileRecord& t = m.Tile(x, y);
            t.Ground = static_cast<std::int16_t>(x * 100 + y);
            t.Mask = static_cast<std::int16_t>(-x);
            t.Anim = static_cast<std::int16_t>(y);
            t.Fringe = static_cast<std::int16_t>(x + y);
            t.Type = static_cast<std::uint8_t>((x + y) % 7);
            t.Data1 = static_cast<std::int16_t>(x * y);
            // Negative and too large for one byte, so a narrowed or unsigned copy changes it.
            t.Data2 = -300;
            t.Data3 = 32767;
        }
    // Slots count from 1: slot 1 holds 11, slot 2 holds 22.
    for (int n = 1; n <= MAX_MAP_NPCS; ++n)
        m.Npc[n] = static_cast<std::uint8_t>(n * 11);
    return m;
}

} // namespace tolvar::test

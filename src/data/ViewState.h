#pragma once

#include "Enums.h"
#include "Limits.h"
#include "Records.h"

#include <array>
#include <cstdint>

namespace tolvar {

// A rectangle with exclusive right and bottom, as every blit takes it.
struct TileRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TileRect&) const = default;
};

// Destination and the four layer source rectangles of one map tile.
struct TileRectEntry {
    std::int32_t DestX = 0;
    std::int32_t DestY = 0;
    TileRect Ground;
    TileRect Mask;
    TileRect Anim;
    TileRect Fringe;
    bool operator==(const TileRectEntry&) const = default;
};

// What the frame loop, the chat commands and the map editor hand to the
// renderer each frame, beside the world records in GameState.
struct ViewState {
    bool MapAnimPhase = false;
    Tick MapAnimTick = 0;
    std::int32_t FramesPerSecond = 0;
    float MapNameX = 0;
    float MapNameY = 0;
    std::int32_t MapNameColour = 0;
    // Entry index x + y * 16.
    std::array<TileRectEntry, MAP_WIDTH * MAP_HEIGHT> TileRectCache{};
    std::int32_t CursorTileX = 0;
    std::int32_t CursorTileY = 0;
    bool ShowFrameRate = false;
    bool ShowCoordinates = false;
    // Which editor is open (EDITOR_NONE .. EDITOR_SHOP): the index packets
    // set it, the editors clear it when they close.
    std::uint8_t EditorMode = EDITOR_NONE;
    // The map editor's "Attributes" option is selected.
    bool ShowAttributes = false;
    // The game window is minimised: nothing is drawn.
    bool WindowMinimised = false;
};

} // namespace tolvar

#pragma once

#include "Canvas.h"

namespace assetgen {

// Ground materials shared by the themes. Each fills the whole 32 x 32 tile
// with wrapping on, so neighbouring tiles join without seams.
void paintGrass(Canvas& c, int variant, const Ramp& ramp);
void paintDirt(Canvas& c, int variant, const Ramp& ramp);
void paintSand(Canvas& c);
void paintWater(Canvas& c, int phase);
void paintCobbles(Canvas& c, const Ramp& ramp, int variant);
void paintBricks(Canvas& c, const Ramp& brick, QRgb mortar);
void paintPlanks(Canvas& c, const Ramp& wood, bool vertical);
void paintStoneBlocks(Canvas& c, const Ramp& stone, int variant);
void paintFlagstones(Canvas& c, const Ramp& stone, int cracks);

// A raised rectangle: light top and left edge, dark bottom and right edge.
void bevelBlock(Canvas& c, int x, int y, int w, int h, const Ramp& ramp, bool rounded);

// A door in its frame on a key-coloured tile, drawn over a wall.
enum class DoorLook { Plain, Locked, Open };
void paintDoor(Canvas& c, DoorLook look, const Ramp& wood, const Ramp& metal, const Ramp& frame);

// Copies the part of `src` where `keep(x, y)` holds into `dst`, for edge
// tiles that carry a strip of a neighbouring ground.
template <typename Keep> void copyWhere(Canvas& dst, const Canvas& src, Keep keep) {
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x)
            if (keep(x, y))
                dst.set(x, y, src.get(x, y));
}

} // namespace assetgen

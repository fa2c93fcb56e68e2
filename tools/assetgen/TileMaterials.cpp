/*
 * Paints the ground, wall and door materials of the 32 x 32 tiles straight into a canvas the
 * caller supplies. The ground and masonry painters turn wrapping on, fill the base colour, lay
 * shapes over it and turn wrapping off again, so a shape that crosses one edge continues at the
 * opposite one and the tile repeats without a seam. Variation comes from generators seeded by
 * constants and the variant, and adding or removing a draw changes what follows it. Planks are
 * built on a scratch canvas first, and the door is layered over key-coloured surroundings instead
 * of filling the tile.
 */
#include "TileMaterials.h"

#include "Assets.h"
#include "Rng.h"

namespace assetgen {

namespace {

// Positions spread evenly over the tile: one per cell of a grid, moved a
// little inside its cell.
template <typename F> void jitteredGrid(int cells, int seed, F f) {
    // The callback receives this same generator, so its own draws are mixed in with the position
    // draws: a shape that draws one number more moves the marks in later cells.
    Rng rng(static_cast<std::uint64_t>(seed) * 7919u + 17u);
    // With 4 cells on a 32-pixel tile the step is 8, and cell 2 yields positions 16 to 23. The
    // cell count must be between 1 and kTile, and a count that does not divide kTile leaves a
    // strip at the right and bottom without marks.
    const int step = kTile / cells;
    for (int gy = 0; gy < cells; ++gy)
        for (int gx = 0; gx < cells; ++gx) {
            const int x = gx * step + rng.below(step);
            const int y = gy * step + rng.below(step);
            f(x, y, rng);
        }
}

} // namespace

// The patches and the blades use separate generators, so the extra patches of variant 1 do not
// disturb the blades.
void paintGrass(Canvas& c, int variant, const Ramp& g) {
    c.setWrap(true);
    c.fill(g.mid);
    Rng rng(100 + variant);
    // a few lighter and darker patches give the lawn some relief; solid
    // shapes with a lit top edge, not scattered pixels
    for (int i = 0; i < 3; ++i) {
        const int x = rng.below(32), y = rng.below(32), w = 4 + rng.below(3);
        c.fillEllipse(x, y, w, 2, g.light);
        // The row two above the centre is the top of the ellipse. A ramp whose highlight equals
        // its light gets no mixing and keeps the plain colour.
        c.hline(x - w + 2, x + w - 2, y - 2,
                g.highlight == g.light ? g.light : mix(g.light, g.highlight, 40));
        // Puts ground colour back over the middle of the bottom row, so only the top edge stands
        // out.
        c.hline(x - w + 2, x + w - 2, y + 2, g.mid);
    }
    if (variant == 1) {
        for (int i = 0; i < 2; ++i) {
            const int x = rng.below(32), y = rng.below(32);
            c.fillEllipse(x, y, 4, 2, mix(g.mid, g.dark, 60));
            c.hline(x - 2, x + 2, y - 2, g.mid);
        }
    }
    // Blades reach two rows up and two columns sideways from their position, so a mark at row 0
    // sets pixels at row -2 and relies on wrapping.
    jitteredGrid(4, 11 + variant * 3, [&](int x, int y, Rng& r) {
        const int shape = r.below(4);
        if (shape == 0) { // a tuft: two blades and a base
            c.set(x, y, g.dark);
            c.set(x - 1, y - 1, g.dark);
            c.set(x + 1, y - 1, g.dark);
            c.set(x - 1, y - 2, g.light);
            c.set(x + 1, y - 2, g.highlight);
        } else if (shape == 1) { // a single blade
            c.set(x, y, g.dark);
            c.set(x, y - 1, g.dark);
            c.set(x + 1, y - 2, g.light);
        } else if (shape == 2) { // three blades
            c.set(x - 2, y - 1, g.dark);
            c.set(x, y, g.dark);
            c.set(x, y - 1, g.dark);
            c.set(x + 2, y - 1, g.dark);
            c.set(x, y - 2, g.light);
            c.set(x - 2, y - 2, g.light);
        } else { // a light speck of clover
            c.set(x, y, g.light);
            c.set(x + 1, y, g.light);
            c.set(x, y + 1, g.dark);
        }
    });
    c.setWrap(false);
}

void paintDirt(Canvas& c, int variant, const Ramp& d) {
    c.setWrap(true);
    c.fill(d.mid);
    Rng rng(300 + variant);
    for (int i = 0; i < 3; ++i) {
        const int x = rng.below(32), y = rng.below(32);
        // Exactly one of the three patches is a dip. Its dark line lies on the upper rim, as if
        // light from above missed it, while the other two lose part of their bottom row to the
        // ground colour.
        if (i == 0) { // a shallow dip
            c.fillEllipse(x, y, 5, 2, mix(d.mid, d.dark, 55));
            c.hline(x - 3, x + 3, y - 2, d.dark);
        } else { // a worn, lighter stretch
            c.fillEllipse(x, y, 5, 2, mix(d.mid, d.light, 60));
            c.hline(x - 3, x + 3, y + 2, d.mid);
        }
    }
    jitteredGrid(4, 31 + variant, [&](int x, int y, Rng& r) {
        const int kind = r.below(3);
        // Two columns by two rows of stone, with the shadow below and one pixel to the right, so
        // the light seems to come from the upper left.
        if (kind == 0) { // pebble
            c.set(x, y, d.light);
            c.set(x + 1, y, d.highlight);
            c.set(x, y + 1, d.mid);
            c.set(x + 1, y + 1, d.light);
            c.set(x, y + 2, d.dark);
            c.set(x + 1, y + 2, d.dark);
            c.set(x + 2, y + 1, d.dark);
        } else if (kind == 1) { // small dent
            c.set(x, y, d.dark);
            c.set(x + 1, y, d.dark);
            c.set(x + 1, y + 1, d.light);
        } else {
            c.set(x, y, d.light);
        }
    });
    c.setWrap(false);
}

void paintSand(Canvas& c) {
    const Ramp s = pal::sand();
    c.setWrap(true);
    c.fill(s.mid);
    // wind ripples: a crest of light above a line of shadow
    for (int row = 0; row < 4; ++row) {
        const int y = row * 8 + 3;
        // Staggers the rows: they start at columns 0, 11, 22 and 1. The second segment of row 2
        // starts at 38 and lands at 6 through wrapping.
        const int x0 = (row * 11) % 32;
        for (int seg = 0; seg < 2; ++seg) {
            const int sx = x0 + seg * 16;
            for (int i = 0; i < 9; ++i) {
                // Makes a shallow arch of nine pixels: the middle three sit one row higher than
                // the three on either side.
                const int wy = y + (i < 3 ? 1 : (i < 6 ? 0 : 1));
                c.set(sx + i, wy, s.light);
                // The shadow is set one column ahead, so the next light pixel may cover it. This
                // happens where the arch steps down: the shadow from i = 5 is painted over at i =
                // 6, which keeps the crest unbroken.
                c.set(sx + i + 1, wy + 1, s.dark);
            }
            c.set(sx + 4, y - 1, s.highlight);
        }
    }
    Rng rng(77);
    for (int i = 0; i < 5; ++i) {
        const int x = rng.below(32), y = rng.below(32);
        c.set(x, y, s.dark);
        c.set(x + 1, y, s.light);
    }
    c.setWrap(false);
}

void paintWater(Canvas& c, int phase) {
    const Ramp w = pal::water();
    c.setWrap(true);
    c.fill(w.mid);
    // long swells of deeper water that drift with the phase
    for (int row = 0; row < 4; ++row) {
        const int y = row * 8 + 6;
        for (int x = 0; x < 32; ++x) {
            // Steps through four-pixel stretches, and the line below puts two of them on the base
            // row and two one row lower. For row 0 and phase 0, columns 0 to 7 stay level and 8 to
            // 15 drop by one.
            const int off = ((x + phase * 4 + row * 5) / 4) % 4;
            const int dy = off == 0 ? 0 : (off == 2 ? 1 : (off == 1 ? 0 : 1));
            // Leaves a gap of 5 columns after 11 dark ones. The gaps move by 3 columns per phase
            // and the steps by 4, so the swell changes shape as well as place.
            if ((x + row * 7 + phase * 3) % 16 < 11)
                c.set(x, y + dy, w.dark);
        }
    }
    // wave crests in staggered rows; the second phase moves them along
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col) {
            // Even rows move right and odd rows move left, and the next lines also lower them by a
            // pixel. The first crest of row 0 goes from (4, 3) to (7, 4), that of row 1 from (12,
            // 11) to (9, 12).
            const int shift = phase ? (row % 2 ? -3 : 3) : 0;
            const int x = col * 16 + (row % 2) * 8 + 4 + shift;
            const int y = row * 8 + 3 + (phase ? 1 : 0);
            c.set(x - 2, y - 1, w.light);
            c.set(x - 1, y, w.light);
            c.set(x, y, w.highlight);
            c.set(x + 1, y, w.light);
            c.set(x + 2, y - 1, w.light);
            c.set(x - 1, y + 1, w.dark);
            c.set(x, y + 1, w.dark);
            c.set(x + 1, y + 1, w.dark);
            if (phase)
                c.set(x + 3, y - 2, w.highlight);
            else
                c.set(x - 3, y - 2, w.light);
        }
    c.setWrap(false);
}

// Draws the dark edges after the light ones, so the top-right and bottom-left corners end up dark
// unless rounding replaces them. Width and height should be at least 2 to keep the highlight
// inside the block. The wrap setting is left as the caller had it.
void bevelBlock(Canvas& c, int x, int y, int w, int h, const Ramp& r, bool rounded) {
    c.fillRect(x, y, w, h, r.mid);
    c.hline(x, x + w - 1, y, r.light);
    c.vline(x, y, y + h - 1, r.light);
    c.hline(x, x + w - 1, y + h - 1, r.dark);
    c.vline(x + w - 1, y, y + h - 1, r.dark);
    c.set(x + 1, y + 1, r.highlight);
    if (rounded) {
        c.set(x, y, r.outline);
        c.set(x + w - 1, y, r.outline);
        c.set(x, y + h - 1, r.outline);
        c.set(x + w - 1, y + h - 1, r.outline);
    }
}

void paintCobbles(Canvas& c, const Ramp& r, int variant) {
    c.setWrap(true);
    c.fill(r.dark);
    // Each row adds up to 32, the tile width. A changed row must keep that sum, or stones would
    // overlap or leave a gap at the seam. The variant rotates the rows and must not be negative,
    // since it feeds the index.
    static const int widths[4][4] = {{8, 9, 7, 8}, {9, 7, 8, 8}, {7, 8, 9, 8}, {8, 8, 7, 9}};
    Rng rng(500 + variant);
    for (int row = 0; row < 4; ++row) {
        int x = (row % 2) * 4;
        for (int k = 0; k < 4; ++k) {
            const int w = widths[(row + variant) % 4][k];
            Ramp stone = r;
            // About one stone in three is raised by one shade; both assignments belong to the
            // condition.
            if (rng.below(3) == 0)
                stone.mid = r.light, stone.light = r.highlight;
            // each cobble sits in a 1-pixel bed of mortar
            for (int j = 0; j < 7; ++j)
                for (int i = 0; i < w - 1; ++i) {
                    // Skipped corners keep the mortar colour and round the stone. They also keep
                    // the lit top and left edges from meeting the shaded bottom and right ones.
                    const bool corner = (i == 0 || i == w - 2) && (j == 0 || j == 6);
                    if (corner)
                        continue;
                    QRgb col = stone.mid;
                    if (j == 0 || i == 0)
                        col = stone.light;
                    if (j == 6 || i == w - 2)
                        col = r.outline == col ? r.dark : mix(r.dark, r.outline, 40);
                    c.set(x + i, row * 8 + j, col);
                }
            c.set(x + 1, row * 8 + 1, r.highlight);
            x += w;
        }
    }
    c.setWrap(false);
}

void paintBricks(Canvas& c, const Ramp& b, QRgb mortar) {
    c.setWrap(true);
    c.fill(mortar);
    Rng rng(900);
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 2; ++k) {
            // Odd rows shift by half a brick. The last brick of such a row starts at column 24 and
            // continues at column 0 after 31.
            const int x = k * 16 + (row % 2) * 8;
            const int y = row * 8;
            Ramp r = b;
            // One brick in four comes out darker and one in four slightly lighter on average; the
            // rest keep the given ramp.
            const int v = rng.below(4);
            if (v == 0)
                r.mid = b.dark, r.light = b.mid;
            else if (v == 1)
                r.mid = mix(b.mid, b.light, 50);
            // A brick fills 15 x 7 of its 16 x 8 cell, and the free column and row show the
            // mortar.
            for (int j = 0; j < 7; ++j)
                for (int i = 0; i < 15; ++i) {
                    QRgb col = r.mid;
                    if (j == 0)
                        col = r.light;
                    else if (j == 6)
                        col = b.dark;
                    c.set(x + i, y + j, col);
                }
            c.set(x + 2 + rng.below(8), y + 3, b.dark);
            c.set(x + 1, y + 1, b.highlight);
        }
    c.setWrap(false);
}

// Boards are laid out horizontally on a scratch canvas and turned at the end if needed. The two
// directions use different seeds, so vertical planks are not just the horizontal ones on their
// side.
void paintPlanks(Canvas& c, const Ramp& w, bool vertical) {
    Canvas t(32, 32, w.mid);
    t.setWrap(true);
    Rng rng(vertical ? 41 : 42);
    for (int p = 0; p < 4; ++p) {
        const int y = p * 8;
        const Ramp r = w;
        // Even boards are lightened a little so that neighbours can be told apart.
        const QRgb body = (p % 2) ? r.mid : mix(r.mid, r.light, 35);
        t.fillRect(0, y, 32, 8, body);
        t.hline(0, 31, y, r.light);
        t.hline(0, 31, y + 7, r.outline);
        t.hline(0, 31, y + 6, r.dark);
        // grain
        for (int g = 0; g < 3; ++g) {
            // Grain stays on rows 2 to 4 of the board, clear of its lit top and dark bottom rows,
            // and runs for 5 to 9 pixels.
            const int gx = rng.below(32), gy = y + 2 + rng.below(3);
            t.hline(gx, gx + 4 + rng.below(5), gy, r.dark);
        }
        // board joint
        const int jx = (p * 13 + 5) % 32;
        t.vline(jx, y, y + 6, r.outline);
        t.vline(jx + 1, y + 1, y + 5, r.light);
        t.set(jx - 2, y + 2, r.outline);
        t.set(jx + 3, y + 2, r.outline);
    }
    if (!vertical) {
        c.blit(t, 0, 0, false);
        return;
    }
    // Swapping x and y turns rows into columns, so the lit top edge of a board becomes its left
    // edge.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            c.set(x, y, t.get(y, x));
}

void paintStoneBlocks(Canvas& c, const Ramp& s, int variant) {
    c.setWrap(true);
    c.fill(s.outline);
    // The heights must add up to 32 to fill the tile from top to bottom.
    static const int heights[3] = {10, 11, 11};
    Rng rng(1200 + variant);
    int y = 0;
    for (int row = 0; row < 3; ++row) {
        const int h = heights[row];
        // Rows start at columns 0, 8 and 4, so the upright joints of neighbouring rows do not line
        // up.
        const int off = (row % 2) * 8 + (row == 2 ? 4 : 0);
        for (int k = 0; k < 2; ++k) {
            const int x = off + k * 16;
            Ramp r = s;
            if (rng.below(3) == 0)
                r.mid = mix(s.mid, s.dark, 40);
            for (int j = 0; j < h - 1; ++j)
                for (int i = 0; i < 15; ++i) {
                    QRgb col = r.mid;
                    if (j == 0 || i == 0)
                        col = r.light;
                    else if (j == h - 2 || i == 14)
                        col = r.dark;
                    c.set(x + i, y + j, col);
                }
            c.set(x + 1, y + 1, s.highlight);
            if (rng.below(2) == 0) { // a crack
                // The crack starts 4 to 10 columns in and runs 2 more to the right, ending at
                // column 12 at most, inside the 15-pixel block.
                const int cx = x + 4 + rng.below(7), cy = y + 2;
                c.set(cx, cy, s.dark);
                c.set(cx + 1, cy + 1, s.dark);
                c.set(cx + 1, cy + 2, s.dark);
                c.set(cx + 2, cy + 3, s.dark);
            }
        }
        y += h;
    }
    c.setWrap(false);
}

void paintFlagstones(Canvas& c, const Ramp& s, int cracks) {
    c.setWrap(true);
    c.fill(s.dark);
    Rng rng(1400 + cracks);
    // two rows of 16 x 16 slabs, the second row shifted by half a slab
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 2; ++k) {
            const int x = k * 16 + row * 8, y = row * 16;
            Ramp r = s;
            // The count also picks the lighter slabs: 0 lightens the first slab of the first row,
            // 1 the second slab of the second row, and 2 the two slabs in between.
            if ((row + k + cracks) % 3 == 0)
                r.mid = mix(s.mid, s.light, 30);
            for (int j = 0; j < 15; ++j)
                for (int i = 0; i < 15; ++i) {
                    QRgb col = r.mid;
                    if (j == 0 || i == 0)
                        col = r.light;
                    else if (j == 14 || i == 14)
                        col = mix(s.dark, s.mid, 40);
                    c.set(x + i, y + j, col);
                }
            c.set(x + 1, y + 1, s.highlight);
            c.set(x + 2, y + 1, s.light);
            // worn spots
            const int px = x + 3 + rng.below(9), py = y + 3 + rng.below(9);
            c.set(px, py, s.dark);
            c.set(px + 1, py, mix(s.mid, s.dark, 50));
            // The value does not set how many cracks appear: 0 gives none, an odd value cracks one
            // diagonal pair of slabs and a positive even value the other pair.
            if (cracks > 0 && (row + k) % 2 == cracks % 2) {
                int cx = x + 3 + rng.below(5), cy = y + 2;
                for (int i = 0; i < 10; ++i) {
                    c.set(cx, cy, s.outline);
                    c.set(cx + 1, cy, s.light);
                    cy += 1;
                    // Moves one column left, one right or straight down. Over ten rows the crack
                    // can leave its slab, and wrapping carries it across the tile edge.
                    cx += (rng.below(3) - 1);
                }
            }
        }
    c.setWrap(false);
}

// Works in layers: frame, opening, outline, then the fittings of the chosen look. The canvas
// should hold the key colour around the frame, because the frame's edges are found by looking for
// key neighbours.
void paintDoor(Canvas& c, DoorLook look, const Ramp& wood, const Ramp& metal, const Ramp& frame) {
    const int x0 = 5, x1 = 26;
    // the stone frame with an arch
    Canvas shape(32, 32, kKey);
    shape.fillRect(x0, 11, x1 - x0 + 1, 21, frame.mid);
    shape.fillEllipse2(32, 22, 22, 19, frame.mid);
    c.blit(shape, 0, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (c.isKey(x, y))
                continue;
            // Shading in place is harmless here, since a pixel changed to a frame colour still
            // counts as not key for its neighbours.
            if (c.isKey(x - 1, y) || c.isKey(x, y - 1))
                c.set(x, y, frame.light);
            else if (c.isKey(x + 1, y))
                c.set(x, y, frame.dark);
        }
    // the opening
    Canvas hole(32, 32, kKey);
    // Only a mask: its pixels are tested and never copied. The straight part covers columns 8 to
    // 23, which leaves three columns of frame on both sides.
    hole.fillRect(x0 + 3, 12, x1 - x0 - 5, 20, kMaskInk);
    hole.fillEllipse2(32, 24, 16, 16, kMaskInk);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (hole.isKey(x, y))
                continue;
            if (look == DoorLook::Open) {
                // a dark passage, lit a little near the floor
                c.set(x, y, y > 26 ? mix(frame.outline, frame.dark, 40) : frame.outline);
                continue;
            }
            // vertical boards
            const int board = (x - (x0 + 3)) / 5;
            const int bx = (x - (x0 + 3)) % 5;
            QRgb col = (board % 2) ? wood.mid : mix(wood.mid, wood.light, 30);
            if (bx == 0)
                col = wood.dark;
            if (bx == 1)
                col = wood.light;
            if (look == DoorLook::Locked)
                col = mix(col, wood.outline, 25);
            c.set(x, y, col);
        }
    c.innerOutline(frame.outline);
    // An open door gets its leaf and a threshold here and leaves before the bands and the lock are
    // drawn.
    if (look == DoorLook::Open) {
        // the door leaf stands open against the inside of the frame
        c.fillRect(x0 + 3, 13, 3, 19, wood.mid);
        c.vline(x0 + 3, 13, 31, wood.light);
        c.vline(x0 + 6, 13, 31, wood.outline);
        c.set(x0 + 4, 18, metal.light);
        c.set(x0 + 4, 26, metal.light);
        c.hline(x0 + 7, x1 - 4, 31, mix(frame.dark, frame.mid, 50));
        return;
    }
    // iron bands with rivets
    const int bands[2] = {15, 26};
    for (int by : bands) {
        c.hline(x0 + 3, x1 - 3, by, metal.mid);
        c.hline(x0 + 3, x1 - 3, by + 1, metal.dark);
        // Rivets land at columns 9, 13, 17 and 21.
        for (int x = x0 + 4; x <= x1 - 4; x += 4)
            c.set(x, by, metal.highlight);
    }
    if (look == DoorLook::Plain) {
        c.fillRect(21, 19, 2, 3, metal.dark);
        c.set(21, 19, metal.light);
        c.set(20, 20, metal.outline);
        return;
    }
    // the lock plate with its keyhole
    const Ramp g = pal::gold();
    c.fillRect(13, 17, 6, 8, g.mid);
    c.rect(13, 17, 6, 8, g.outline);
    c.hline(14, 17, 18, g.light);
    c.set(14, 18, g.highlight);
    c.vline(17, 19, 23, g.dark);
    c.fillRect(15, 19, 2, 2, 0xFF101010);
    c.vline(15, 21, 22, 0xFF101010);
    c.vline(16, 21, 22, 0xFF101010);
    // Repaints the lower left pixel of the keyhole with the plate's dark gold, so it has to follow
    // the black strokes.
    c.set(15, 22, g.dark);
    // studs all over the boards
    for (int y = 7; y < 31; y += 6)
        for (int x = x0 + 5; x <= x1 - 5; x += 6)
            if (!(x >= 12 && x <= 19 && y >= 16 && y <= 25) && !c.isKey(x, y)) {
                c.set(x, y, metal.light);
                c.set(x + 1, y + 1, metal.outline);
            }
}

} // namespace assetgen

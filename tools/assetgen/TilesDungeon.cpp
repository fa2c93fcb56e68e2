/*
 * Paints the tiles of the dungeon theme and gathers them into one TileSheet. The painters in the
 * unnamed namespace draw on 32 x 32 canvases, and paintDungeonSheet hands the results to a
 * SheetBuilder with a name and a layer. Shapes go on back to front, since later calls overwrite
 * earlier pixels; where a tile gets an outline, it comes last so that it follows the finished
 * silhouette. Animated tiles take a phase of 0 or 1: the first goes on the mask layer, the second
 * on the anim layer.
 */
#include "Furniture.h"
#include "Rng.h"
#include "TileMaterials.h"
#include "Tilesheet.h"

namespace assetgen {

namespace {

// Five shades from darkest to lightest. The plain, cracked and mossy floors and the stair treads
// share them, so a change here recolours all of these.
Ramp floorStone() {
    return {rgb(24, 24, 32), rgb(60, 58, 70), rgb(84, 82, 94), rgb(108, 106, 116),
            rgb(136, 134, 142)};
}

Ramp wallStone() {
    return {rgb(18, 16, 24), rgb(56, 50, 62), rgb(80, 72, 86), rgb(106, 98, 110),
            rgb(138, 130, 140)};
}

// Draws six steps of five rows each, starting at y 2, 7, 12, 17, 22 and 27, so the last one ends
// on the bottom row, 31. Both directions share this layout and differ in the dimming, the dark
// strip at the foot and the arrow.
Canvas paintStairs(bool up) {
    Canvas c(32, 32);
    const Ramp s = floorStone();
    const Ramp side = wallStone();
    // side walls
    c.fillRect(1, 1, 4, 30, side.mid);
    c.fillRect(27, 1, 4, 30, side.mid);
    c.vline(1, 1, 30, side.light);
    c.vline(30, 1, 30, side.dark);
    c.vline(4, 1, 30, side.dark);
    c.vline(27, 1, 30, side.light);
    for (int i = 0; i < 6; ++i) {
        const int y = 2 + i * 5;
        // going up, the far steps are lit; going down, they fall into darkness
        Ramp r = s;
        // Going up, the dimming grows from 0 at the top step to 40 at the bottom one; going down,
        // it shrinks from 70 to 0. It is applied to a copy of the ramp, so it does not add up from
        // step to step.
        const int dim = up ? i * 8 : (5 - i) * 14;
        r.mid = darker(s.mid, dim);
        r.light = darker(s.light, dim);
        r.dark = darker(s.dark, dim);
        c.fillRect(5, y, 22, 5, r.mid);
        c.hline(5, 26, y, r.light);
        c.hline(5, 26, y + 4, r.dark);
        c.set(6 + (i * 7) % 16, y + 2, r.dark);
    }
    if (!up)
        c.fillRect(5, 27, 22, 4, rgb(14, 12, 18));
    // a painted arrow on the top step
    const QRgb arrow = rgb(200, 190, 150);
    if (up) {
        c.set(16, 3, arrow);
        c.hline(15, 17, 4, arrow);
    } else {
        c.hline(15, 17, 25, arrow);
        c.set(16, 26, arrow);
    }
    c.outline(s.outline);
    return c;
}

// The flame starts at row 13, where the stick begins, and is painted over it. Both phases keep the
// same foot, x 11 to 21, and change only the points above, so the flame flickers without sliding
// off the torch.
Canvas paintTorch(int phase) {
    Canvas c(32, 32);
    const Ramp m = pal::iron();
    const Ramp w = pal::wood();
    const Ramp f = pal::lava();
    // bracket
    c.fillRect(13, 20, 6, 3, m.mid);
    c.hline(13, 18, 20, m.light);
    c.fillRect(15, 23, 2, 5, m.dark);
    // stick
    c.fillRect(14, 13, 4, 9, w.mid);
    c.vline(14, 13, 21, w.light);
    c.vline(17, 13, 21, w.dark);
    // flame: two shapes that take turns
    if (phase == 0) {
        c.fillPolygon({{11, 13}, {13, 7}, {16, 2}, {18, 6}, {21, 13}}, f.mid);
        c.fillPolygon({{13, 13}, {15, 7}, {16, 5}, {18, 9}, {19, 13}}, f.light);
        c.fillPolygon({{14, 13}, {16, 8}, {17, 13}}, f.highlight);
        c.set(19, 4, f.light);
    } else {
        c.fillPolygon({{11, 13}, {12, 8}, {15, 4}, {17, 1}, {20, 7}, {21, 13}}, f.mid);
        c.fillPolygon({{13, 13}, {14, 8}, {17, 4}, {19, 10}, {19, 13}}, f.light);
        c.fillPolygon({{15, 13}, {16, 7}, {18, 13}}, f.highlight);
        c.set(12, 5, f.light);
    }
    c.outline(f.outline);
    return c;
}

Canvas paintBrazier(int phase) {
    Canvas c(32, 32);
    const Ramp m = pal::iron();
    const Ramp f = pal::lava();
    c.fillPolygon({{7, 16}, {25, 16}, {21, 23}, {11, 23}}, m.mid);
    c.hline(6, 25, 15, m.light);
    c.hline(6, 25, 16, m.highlight);
    c.hline(11, 21, 23, m.dark);
    c.line(12, 23, 9, 29, m.dark);
    c.line(20, 23, 23, 29, m.dark);
    c.vline(16, 23, 29, m.dark);
    // Moves the left tip sideways and the right tip up or down. Phase 0 puts them at (13, 2) and
    // (20, 5), phase 1 at (16, 2) and (20, 2); the foot stays on row 15, the rim of the bowl.
    const int lean = phase ? 2 : -1;
    c.fillPolygon({{8, 15}, {11, 8}, {14 + lean, 2}, {17, 8}, {20, 4 - lean}, {23, 9}, {24, 15}},
                  f.mid);
    c.fillPolygon({{10, 15}, {13, 9}, {15 + lean, 6}, {18, 10}, {21, 8}, {22, 15}}, f.light);
    c.fillPolygon({{13, 15}, {16, 10}, {19, 15}}, f.highlight);
    c.outline(f.outline);
    return c;
}

// Works in two passes: the plates are drawn as plain shapes on a separate canvas, then each pixel
// of the tile is coloured by looking at its neighbours there. The phase moves the plates one pixel
// to the right and also indexes the hot table, so it must be 0 or 1.
void paintLava(Canvas& c, int phase) {
    const Ramp l = pal::lava();
    c.setWrap(true);
    c.fill(l.light);
    // plates of cooling crust drift on the melt; the glow lights their rims
    struct Plate {
        int x, y, rx, ry;
    };
    const Plate plates[] = {{6, 5, 7, 4},   {22, 4, 8, 4}, {13, 15, 7, 4},
                            {29, 15, 5, 4}, {5, 26, 6, 4}, {21, 26, 7, 4}};
    const QRgb crustDark = rgb(58, 20, 18), crustMid = rgb(92, 30, 22), crustRim = rgb(200, 70, 24);
    // Key-coloured pixels here mean open melt. Wrapping lets a plate cross the border: the one at
    // x 29 with radius 5 runs past column 31 and comes back in on the left.
    Canvas crust(32, 32);
    crust.setWrap(true);
    for (const Plate& p : plates)
        crust.fillEllipse(p.x + phase, p.y, p.rx, p.ry, crustMid);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (crust.isKey(x, y)) {
                // the melt glows hottest in the middle of a channel
                const bool nearCrust = !crust.isKey(x - 1, y) || !crust.isKey(x + 1, y) ||
                                       !crust.isKey(x, y - 1) || !crust.isKey(x, y + 1);
                c.set(x, y, nearCrust ? l.light : l.highlight);
                continue;
            }
            // A pixel that is open on both a lit and a shaded side counts as rim, because rim is
            // tested first below.
            const bool rim = crust.isKey(x, y - 1) || crust.isKey(x - 1, y);
            const bool shade = crust.isKey(x, y + 1) || crust.isKey(x + 1, y);
            c.set(x, y, rim ? crustRim : (shade ? crustDark : crustMid));
        }
    // cracks across the plates
    for (const Plate& p : plates) {
        // Uses the same shift as the plates; without it the cracks would stay behind when the
        // plates move.
        const int x = p.x + phase;
        c.set(x - 1, p.y, crustDark);
        c.set(x, p.y + 1, crustDark);
        c.set(x + 2, p.y - 1, l.dark);
    }
    // hot seams and bubbles in the melt, placed differently in each phase
    const QPoint hot[2][4] = {{{13, 8}, {27, 9}, {10, 19}, {25, 20}},
                              {{14, 9}, {3, 12}, {29, 21}, {12, 29}}};
    for (const QPoint& p : hot[phase]) {
        // A point whose centre falls on a plate is dropped, so glowing spots start only in open
        // melt.
        if (!crust.isKey(p.x(), p.y()))
            continue;
        c.set(p.x(), p.y(), l.highlight);
        c.set(p.x() + 1, p.y(), l.highlight);
        c.set(p.x(), p.y() - 1, lighter(l.highlight, 30));
    }
    c.setWrap(false);
}

Canvas paintPillar() {
    Canvas c(32, 32);
    const Ramp s = pal::stone();
    c.fillRect(9, 2, 14, 4, s.light);
    c.hline(9, 22, 2, s.highlight);
    c.fillRect(11, 6, 10, 20, s.mid);
    for (int x = 12; x < 21; x += 3)
        c.vline(x, 7, 25, s.dark);
    c.vline(11, 6, 25, s.light);
    c.fillRect(8, 26, 16, 4, s.mid);
    c.hline(8, 23, 26, s.light);
    c.hline(8, 23, 29, s.dark);
    c.outline(s.outline);
    return c;
}

Canvas paintBones() {
    Canvas c(32, 32);
    const Ramp b = pal::bone();
    // Expects the left end first: its knob covers x0 - 1 and x0, the other one x1 and x1 + 1, so
    // both stick out past the shaft. Bones drawn later lie on top of earlier ones.
    auto bone = [&](int x0, int y0, int x1, int y1) {
        c.line(x0, y0, x1, y1, b.light);
        c.line(x0, y0 + 1, x1, y1 + 1, b.dark);
        c.fillRect(x0 - 1, y0 - 1, 2, 3, b.light);
        c.fillRect(x1, y1 - 1, 2, 3, b.mid);
    };
    bone(6, 20, 17, 24);
    bone(13, 12, 24, 8);
    bone(9, 27, 22, 19);
    c.set(25, 25, b.mid);
    c.set(26, 25, b.light);
    c.outline(b.outline);
    return c;
}

Canvas paintSkull() {
    Canvas c(32, 32);
    const Ramp b = pal::bone();
    c.shadedEllipse(16, 15, 8, 7, b);
    c.fillRect(12, 20, 9, 5, b.mid);
    // The sockets mirror each other about the centre column 16: 11 to 14 on the left, 18 to 21 on
    // the right.
    c.fillRect(11, 14, 4, 4, b.outline);
    c.fillRect(18, 14, 4, 4, b.outline);
    c.set(16, 19, b.outline);
    c.set(15, 20, b.outline);
    c.set(17, 20, b.outline);
    for (int x = 13; x < 21; x += 2)
        c.vline(x, 22, 24, b.dark);
    c.set(12, 10, b.highlight);
    c.outline(b.outline);
    return c;
}

Canvas paintCobweb() {
    Canvas c(32, 32);
    const QRgb silk = rgb(220, 220, 228), faint = rgb(170, 170, 184);
    // anchored in the top-left corner
    for (int i = 0; i < 5; ++i) {
        // The spoke ends lie on the slanting line x + y = 32, from (30, 2) to (2, 30).
        const int ex = 30 - i * 7, ey = 2 + i * 7;
        c.line(0, 0, ex, ey, silk);
    }
    for (int r = 6; r < 32; r += 7)
        for (int i = 0; i < 4; ++i) {
            // Takes the points r / 31 of the way along two neighbouring spokes. With r 13 and i 0
            // they are (12, 0) and (9, 3); the thread goes through (11, 0), one pixel right and up
            // of their midpoint, so it is bent and not straight.
            const int x0 = r * (30 - i * 7) / 31, y0 = r * (2 + i * 7) / 31;
            const int x1 = r * (30 - (i + 1) * 7) / 31, y1 = r * (2 + (i + 1) * 7) / 31;
            c.line(x0, y0, (x0 + x1) / 2 + 1, (y0 + y1) / 2 - 1, faint);
            c.line((x0 + x1) / 2 + 1, (y0 + y1) / 2 - 1, x1, y1, faint);
        }
    return c;
}

// The dark pit goes down first, then the frame and the bars. The cross bar comes last and so
// passes in front of the upright ones.
Canvas paintGrate() {
    Canvas c(32, 32);
    const Ramp m = pal::iron();
    c.fillRect(5, 5, 22, 22, rgb(16, 14, 20));
    c.rect(4, 4, 24, 24, m.mid);
    c.hline(4, 27, 4, m.light);
    for (int x = 8; x < 27; x += 4) {
        c.vline(x, 5, 26, m.mid);
        c.vline(x + 1, 5, 26, m.dark);
    }
    c.hline(5, 26, 15, m.mid);
    c.hline(5, 26, 16, m.dark);
    c.outline(m.outline);
    return c;
}

Canvas paintRubble() {
    Canvas c(32, 32);
    const Ramp s = wallStone();
    // Each row holds x, y and the horizontal radius; the vertical radius is one less, which
    // flattens the rocks.
    const int rocks[6][3] = {{9, 20, 5},  {19, 22, 6}, {14, 14, 4},
                             {25, 15, 3}, {6, 27, 3},  {24, 27, 3}};
    for (const auto& r : rocks)
        c.shadedEllipse(r[0], r[1], r[2], r[2] - 1, s);
    c.outline(s.outline);
    return c;
}

Canvas paintStatue() {
    Canvas c(32, 32);
    const Ramp s = pal::stone();
    c.fillRect(8, 25, 16, 5, s.mid);
    c.hline(8, 23, 25, s.light);
    c.hline(8, 23, 29, s.dark);
    // a knight holding a sword upright
    c.shadedEllipse(16, 6, 4, 4, s);
    c.fillRect(12, 10, 9, 11, s.mid);
    c.vline(12, 10, 20, s.light);
    c.vline(20, 10, 20, s.dark);
    c.fillRect(13, 21, 3, 4, s.mid);
    c.fillRect(17, 21, 3, 4, s.dark);
    c.vline(23, 3, 20, s.light);
    c.hline(21, 25, 15, s.mid);
    c.outline(s.outline);
    return c;
}

// The rails run from border to border, so tiles placed side by side join. The dark edge is two
// plain lines, not an outline, which leaves the gaps between the bars open.
Canvas paintBars() {
    Canvas c(32, 32);
    const Ramp m = pal::iron();
    c.fillRect(0, 2, 32, 3, m.mid);
    c.hline(0, 31, 2, m.light);
    c.fillRect(0, 27, 32, 3, m.dark);
    for (int x = 2; x < 32; x += 6) {
        c.vline(x, 5, 26, m.light);
        c.vline(x + 1, 5, 26, m.mid);
        c.vline(x + 2, 5, 26, m.dark);
    }
    c.hline(0, 31, 1, m.outline);
    c.hline(0, 31, 30, m.outline);
    return c;
}

Canvas paintAltar() {
    Canvas c(32, 32);
    const Ramp s = pal::stone();
    const Ramp cloth = pal::cloth(rgb(120, 30, 50));
    const Ramp g = pal::gold();
    c.fillRect(3, 12, 26, 16, s.mid);
    c.fillRect(3, 9, 26, 4, s.light);
    c.hline(3, 28, 9, s.highlight);
    c.hline(3, 28, 27, s.dark);
    c.fillRect(10, 9, 12, 14, cloth.mid);
    c.vline(10, 9, 22, cloth.light);
    c.hline(10, 21, 22, cloth.dark);
    c.fillRect(14, 4, 4, 6, g.mid);
    c.set(14, 4, g.highlight);
    c.fillRect(13, 2, 6, 2, g.light);
    c.outline(s.outline);
    return c;
}

// Two ellipses of one colour merge into a single uneven shape. Without an outline the water lies
// flat on the floor.
Canvas paintPuddle() {
    Canvas c(32, 32);
    const Ramp w = pal::water();
    c.fillEllipse(14, 18, 10, 5, darker(w.dark, 30));
    c.fillEllipse(22, 15, 5, 3, darker(w.dark, 30));
    c.hline(9, 14, 16, w.mid);
    c.hline(20, 23, 14, w.mid);
    c.set(10, 15, w.light);
    return c;
}

Canvas paintCrystal() {
    Canvas c(32, 32);
    const Ramp cr = makeRamp(rgb(120, 80, 220));
    c.fillPolygon({{10, 28}, {8, 14}, {12, 6}, {15, 14}, {14, 28}}, cr.mid);
    c.fillPolygon({{15, 28}, {16, 10}, {20, 2}, {24, 10}, {23, 28}}, cr.mid);
    c.fillPolygon({{22, 28}, {24, 18}, {27, 14}, {28, 28}}, cr.dark);
    c.line(12, 7, 10, 26, cr.light);
    c.line(20, 3, 18, 26, cr.highlight);
    c.line(21, 4, 22, 26, cr.dark);
    c.hline(6, 28, 28, cr.dark);
    c.outline(cr.outline);
    return c;
}

Canvas paintRuneCircle() {
    Canvas c(32, 32);
    const QRgb glow = rgb(110, 200, 230), bright = rgb(200, 246, 255);
    c.ellipseRing(15, 15, 13, 13, glow);
    c.ellipseRing(15, 15, 9, 9, glow);
    for (int i = 0; i < 6; ++i) {
        // The marks sit in the band between the two rings: the top one at (15, 4) is 11 from the
        // centre, between the radii 9 and 13.
        static const int px[6] = {15, 25, 25, 15, 5, 5}, py[6] = {4, 10, 21, 27, 21, 10};
        c.set(px[i], py[i], bright);
        c.set(px[i] + 1, py[i], glow);
        c.set(px[i], py[i] + 1, glow);
    }
    c.line(15, 8, 21, 19, glow);
    c.line(21, 19, 9, 19, glow);
    c.line(9, 19, 15, 8, glow);
    c.set(15, 15, bright);
    return c;
}

void paintMoss(Canvas& c) {
    paintFlagstones(c, floorStone(), 0);
    const Ramp g = pal::leaves();
    c.setWrap(true);
    // Each spot becomes a flat clump: dx * dx + 2 * dy * dy up to 9 reaches three pixels sideways
    // in the middle row but only one in the rows two above and below. The bayer4 threshold skips
    // some pixels so that stone shows through, and the upper left part gets the lighter green.
    const QPoint spots[] = {{4, 6}, {20, 12}, {11, 24}, {27, 27}, {28, 3}};
    for (const QPoint& p : spots)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (dx * dx + dy * dy * 2 <= 9 && bayer4(p.x() + dx, p.y() + dy) < 10)
                    c.set(p.x() + dx, p.y() + dy, (dx + dy) < 0 ? g.mid : g.dark);
    c.setWrap(false);
}

} // namespace

// Painters of the shared materials and doors fill a canvas given to them, so those tiles need a
// named one first; the others return a canvas and are called in place.
TileSheet paintDungeonSheet() {
    SheetBuilder b(3, QStringLiteral("dungeon"));
    Canvas floor(32, 32), wall(32, 32);
    paintFlagstones(floor, floorStone(), 0);
    paintStoneBlocks(wall, wallStone(), 1);
    b.add("stone_floor", "ground", floor);
    b.add("stone_wall", "ground", wall);
    b.add("stairs_up", "mask", paintStairs(true));
    b.add("stairs_down", "mask", paintStairs(false));
    b.add("chest", "mask", paintChest(false));
    b.add("torch", "mask", paintTorch(0));
    b.add("torch_anim", "anim", paintTorch(1));
    Canvas lava(32, 32), lava2(32, 32);
    paintLava(lava, 0);
    paintLava(lava2, 1);
    b.add("lava", "mask", lava);
    b.add("lava_anim", "anim", lava2);
    Canvas locked(32, 32), open(32, 32);
    paintDoor(locked, DoorLook::Locked, pal::woodDark(), pal::iron(), wallStone());
    paintDoor(open, DoorLook::Open, pal::woodDark(), pal::iron(), wallStone());
    b.add("keydoor_closed", "mask", locked);
    b.add("keydoor_open", "mask", open);
    Canvas cracked(32, 32);
    paintFlagstones(cracked, floorStone(), 1);
    b.add("stone_floor2", "ground", cracked);
    Canvas top(32, 32);
    paintFlagstones(
        top, {rgb(10, 10, 14), rgb(30, 28, 36), rgb(40, 38, 48), rgb(52, 50, 60), rgb(66, 64, 74)},
        0);
    b.add("wall_top", "ground", top);
    b.add("pillar", "mask", paintPillar());
    b.add("bones", "mask", paintBones());
    b.add("skull", "mask", paintSkull());
    b.add("cobweb", "fringe", paintCobweb());
    b.add("chest_open", "mask", paintChest(true));
    b.add("grate", "mask", paintGrate());
    b.add("rubble", "mask", paintRubble());
    b.add("statue", "mask", paintStatue());
    Canvas dark(32, 32);
    paintFlagstones(
        dark,
        {rgb(16, 16, 22), rgb(40, 38, 48), rgb(56, 54, 66), rgb(72, 70, 82), rgb(92, 90, 102)}, 2);
    b.add("dark_floor", "ground", dark);
    Canvas moss(32, 32);
    paintMoss(moss);
    b.add("moss_floor", "ground", moss);
    b.add("brazier", "mask", paintBrazier(0));
    b.add("brazier_anim", "anim", paintBrazier(1));
    b.add("bars", "mask", paintBars());
    b.add("altar", "mask", paintAltar());
    b.add("puddle", "mask", paintPuddle());
    b.add("barrel", "mask", paintBarrel());
    b.add("crystal", "mask", paintCrystal());
    b.add("rune_circle", "mask", paintRuneCircle());
    return b.finish();
}

} // namespace assetgen

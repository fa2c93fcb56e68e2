/*
 * Paints the tiles of the outdoor theme, from grass and water to trees, fences and the banks
 * between two grounds, and gathers them into one TileSheet. paintOutdoorsSheet calls the painters
 * and hands their canvases to a SheetBuilder with a name and a layer. Trees are drawn whole on a
 * canvas of double height and cut in two only there, so crown and trunk fit together. Single
 * objects are painted back to front on a key-coloured canvas and get their outline last, while
 * ground tiles cover the whole square.
 */
#include "Rng.h"
#include "TileMaterials.h"
#include "Tilesheet.h"

namespace assetgen {

namespace {

// Lets painters with the signature canvas, variant, ramp be used inside an add call, which suits
// paintGrass and paintDirt. paintCobbles does not fit, as it takes the ramp before the variant.
Canvas ground(void (*paint)(Canvas&, int, const Ramp&), int variant, const Ramp& r) {
    Canvas c(32, 32);
    paint(c, variant, r);
    return c;
}

// Draws a broad-leaved tree on a 32 x 64 canvas; the top half becomes the
// crown (drawn above players), the bottom half the trunk.
Canvas paintLeafTree() {
    // The sheet cuts this canvas at row 32. The lowest lump reaches down to row 39, so the trunk
    // tile carries some leaves too.
    Canvas c(32, 64);
    const Ramp bark = pal::wood();
    const Ramp l = pal::leaves();
    // trunk and roots
    c.fillRect(13, 34, 6, 24, bark.mid);
    c.fillPolygon({{10, 60}, {13, 54}, {18, 54}, {21, 60}}, bark.mid);
    c.vline(13, 34, 57, bark.light);
    c.vline(14, 36, 55, bark.light);
    c.vline(18, 34, 59, bark.dark);
    c.vline(17, 40, 52, bark.dark);
    c.set(15, 44, bark.dark);
    c.set(15, 45, bark.dark);
    c.set(16, 50, bark.dark);
    c.set(11, 59, bark.light);
    c.set(20, 59, bark.dark);
    // crown: lumps from back to front, each lit from the upper left
    struct Lump {
        int x, y, rx, ry;
    };
    // The table order is the paint order: a broad mass first, then smaller lumps that break up its
    // edge and surface. They also cover the top of the trunk, which starts at row 34.
    const Lump lumps[] = {{16, 21, 14, 13}, {8, 27, 7, 7},  {24, 27, 7, 7}, {16, 33, 9, 6},
                          {10, 14, 7, 7},   {22, 13, 7, 7}, {16, 8, 7, 6},  {6, 20, 5, 6},
                          {26, 20, 5, 6},   {12, 24, 6, 5}, {21, 24, 6, 5}};
    for (const Lump& p : lumps)
        c.shadedEllipse(p.x, p.y, p.rx, p.ry, l);
    // leaf clusters: a little arc of light under each highlight
    const QPoint marks[] = {{9, 12},  {15, 7}, {21, 11}, {6, 19},  {12, 22}, {20, 22},
                            {25, 19}, {9, 26}, {16, 31}, {23, 27}, {14, 15}};
    for (const QPoint& m : marks) {
        c.setOnArt(m.x(), m.y(), l.highlight);
        c.setOnArt(m.x() + 1, m.y(), l.light);
        c.setOnArt(m.x() - 1, m.y() + 1, l.dark);
        c.setOnArt(m.x() + 2, m.y() + 1, l.dark);
    }
    c.outline(l.outline);
    return c;
}

// Stacks four triangles from the top down, each wider than the last and starting above the lower
// edge of the one before, so the tiers overlap like hanging branches.
Canvas paintPineTree() {
    Canvas c(32, 64);
    const Ramp bark = pal::woodDark();
    const Ramp p = pal::pine();
    c.fillRect(14, 44, 5, 14, bark.mid);
    c.vline(14, 44, 57, bark.light);
    c.vline(18, 44, 57, bark.dark);
    c.fillPolygon({{11, 59}, {14, 55}, {18, 55}, {21, 59}}, bark.mid);
    const int tiers[4][3] = {{16, 2, 7}, {16, 10, 10}, {16, 20, 13}, {16, 31, 15}}; // x, top, half
    for (int t = 0; t < 4; ++t) {
        const int cx = tiers[t][0], top = tiers[t][1], half = tiers[t][2];
        // The tiers span rows 2 to 14, 10 to 24, 20 to 36 and 31 to 49. The last two cross row 32,
        // where the sheet cuts the canvas, so both tree tiles carry needles.
        const int bottom = top + 12 + t * 2;
        c.fillPolygon({{cx, top}, {cx + half, bottom}, {cx - half, bottom}}, p.mid);
        // shade: the right half is in shadow, a light band down the left
        for (int y = top; y <= bottom; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                if (c.isKey(x, y) || y > bottom)
                    continue;
                // span is the half width of the triangle on this row. In the last tier at y 40 it
                // is 15 * 9 / 18 = 7, so x from 19 on is dark, 11 and 12 are light and the rest
                // stays as it was.
                const int span = half * (y - top) / std::max(1, bottom - top);
                if (x > cx + span / 3)
                    c.set(x, y, p.dark);
                else if (x < cx - span / 2 && x > cx - span + 1)
                    c.set(x, y, p.light);
            }
        // the ragged lower edge of the tier
        for (int x = cx - half + 1; x < cx + half; x += 3) {
            // The second pixel of each pair hangs one row below the triangle, which makes its
            // straight base jagged.
            c.set(x, bottom, p.dark);
            c.set(x + 1, bottom + 1, p.dark);
        }
        c.set(cx - 1, top + 3, p.highlight);
    }
    c.outline(p.outline);
    return c;
}

Canvas paintBush() {
    Canvas c(32, 32);
    const Ramp l = pal::leaves();
    c.shadedEllipse(9, 21, 7, 7, l);
    c.shadedEllipse(23, 21, 7, 7, l);
    c.shadedEllipse(16, 15, 9, 8, l);
    c.shadedEllipse(16, 23, 8, 6, l);
    const QPoint marks[] = {{11, 11}, {18, 10}, {6, 18}, {21, 17}, {13, 21}, {25, 22}};
    for (const QPoint& m : marks) {
        c.setOnArt(m.x(), m.y(), l.highlight);
        c.setOnArt(m.x() - 1, m.y() + 1, l.dark);
        c.setOnArt(m.x() + 1, m.y() + 1, l.dark);
    }
    const QRgb berry = rgb(200, 40, 60), berryLight = rgb(250, 130, 140);
    for (const QPoint& b : {QPoint(10, 16), QPoint(20, 20), QPoint(15, 25), QPoint(24, 15)}) {
        c.set(b.x(), b.y(), berry);
        c.set(b.x() + 1, b.y(), berry);
        c.set(b.x(), b.y() + 1, darker(berry, 40));
        c.set(b.x() + 1, b.y() + 1, berry);
        // Overwrites the first pixel of the 2 x 2 berry with a glint, so it has to stay after the
        // line that sets the plain colour there.
        c.set(b.x(), b.y(), berryLight);
    }
    c.outline(l.outline);
    return c;
}

Canvas paintRock() {
    Canvas c(32, 32);
    const Ramp s = pal::stone();
    c.fillPolygon(
        {{4, 27}, {3, 19}, {7, 11}, {14, 7}, {22, 8}, {28, 14}, {29, 22}, {26, 28}, {8, 29}},
        s.mid);
    // facets: lit top-left face, shadowed lower right
    c.fillPolygon({{6, 18}, {8, 12}, {14, 9}, {20, 10}, {16, 16}, {9, 19}}, s.light);
    c.fillPolygon({{18, 27}, {22, 20}, {28, 17}, {28, 23}, {25, 27}}, s.dark);
    c.line(16, 16, 22, 20, s.dark);
    c.line(9, 19, 16, 16, s.mid);
    c.line(8, 13, 13, 10, s.highlight);
    c.set(14, 9, s.highlight);
    c.hline(6, 24, 28, s.dark);
    c.hline(5, 20, 27, s.dark);
    // a crack and a little moss
    c.line(12, 22, 15, 25, s.outline);
    const Ramp g = pal::grass();
    c.hline(15, 20, 8, g.light);
    c.hline(14, 18, 9, g.mid);
    c.set(21, 9, g.mid);
    c.outline(s.outline);
    return c;
}

// Takes up x - 1 to x + 1 and y - 1 to y + 4. The lower petal at y + 1 must follow the stem, whose
// top pixel it covers.
void flower(Canvas& c, int x, int y, QRgb petal, const Ramp& stem) {
    c.vline(x, y + 1, y + 4, stem.dark);
    c.set(x + 1, y + 3, stem.mid);
    c.set(x - 1, y + 4, stem.mid);
    c.set(x - 1, y, petal);
    c.set(x + 1, y, petal);
    c.set(x, y - 1, lighter(petal, 35));
    c.set(x, y + 1, darker(petal, 25));
    c.set(x, y, rgb(250, 220, 80));
}

Canvas paintFlowers() {
    Canvas c(32, 32);
    const Ramp g = pal::grass();
    const QRgb colours[] = {rgb(220, 50, 60),  rgb(250, 240, 240), rgb(250, 200, 50),
                            rgb(150, 90, 210), rgb(80, 130, 230),  rgb(240, 120, 170)};
    const QPoint spots[] = {{6, 8},   {14, 5}, {23, 7},  {10, 15}, {19, 14},
                            {27, 15}, {5, 23}, {14, 23}, {23, 22}, {17, 28}};
    // Ten flowers share six colours: the index wraps at 6, so the seventh flower is red again.
    int i = 0;
    for (const QPoint& p : spots)
        flower(c, p.x(), p.y(), colours[i++ % 6], g);
    c.outline(g.outline);
    return c;
}

Canvas paintFence(bool vertical) {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    if (!vertical) {
        for (int ry : {11, 20}) {
            c.fillRect(0, ry, 32, 3, w.mid);
            c.hline(0, 31, ry, w.light);
            c.hline(0, 31, ry + 2, w.dark);
        }
        // The posts start at 5 and 21, and the next tile's first post is at 37, so the spacing
        // stays 16 along a row of fence tiles. The upright version does the same with 4, 20 and
        // 36.
        for (int px : {5, 21}) {
            c.fillRect(px, 6, 5, 22, w.mid);
            c.vline(px, 6, 27, w.light);
            c.vline(px + 4, 6, 27, w.dark);
            c.hline(px, px + 4, 6, w.highlight);
            c.set(px + 2, 13, w.outline);
            c.set(px + 2, 22, w.outline);
        }
    } else {
        for (int rx : {12, 18}) {
            c.fillRect(rx, 0, 3, 32, w.mid);
            c.vline(rx, 0, 31, w.light);
            c.vline(rx + 2, 0, 31, w.dark);
        }
        for (int py : {4, 20}) {
            c.fillRect(11, py, 10, 7, w.mid);
            c.hline(11, 20, py, w.highlight);
            c.hline(11, 20, py + 1, w.light);
            c.hline(11, 20, py + 6, w.dark);
        }
    }
    // the outline stops at the tile border, so neighbouring rails run on
    c.outline(w.outline);
    return c;
}

Canvas paintCave() {
    Canvas c(32, 32);
    const Ramp s = pal::stoneWarm();
    c.fillPolygon({{0, 31}, {1, 14}, {6, 6}, {13, 2}, {21, 3}, {27, 8}, {31, 16}, {31, 31}}, s.mid);
    // rock layers
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (c.isKey(x, y))
                continue;
            // The bands repeat every nine rows, a dark line with a light one below it. The x / 6
            // term makes them climb one row per six columns: the dark line at y 9 for x 0 is at y
            // 8 for x 6.
            if ((y + x / 6) % 9 == 0)
                c.set(x, y, s.dark);
            else if ((y + x / 6) % 9 == 1)
                c.set(x, y, s.light);
        }
    c.line(6, 7, 13, 3, s.highlight);
    c.line(2, 14, 6, 7, s.light);
    c.fillRect(26, 12, 6, 20, s.dark);
    c.vline(26, 12, 31, s.mid);
    // the mouth of the cave
    Canvas hole(32, 32);
    // Serves only as a stencil: the ink never reaches the tile, the loop below just asks which
    // pixels are not key.
    hole.fillEllipse2(32, 64, 20, 40, kMaskInk);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (!hole.isKey(x, y)) {
                // The pixel below is not tested, so the opening gets a dark edge at its sides and
                // top but none along the ground.
                const bool rim =
                    hole.isKey(x - 1, y) || hole.isKey(x + 1, y) || hole.isKey(x, y - 1);
                c.set(x, y, rim ? s.outline : (y > 27 ? rgb(26, 20, 20) : rgb(12, 10, 12)));
            }
    // Lays a lighter threshold on the bottom row, skipping columns where row 30 is outline so that
    // the dark edge of the opening is kept.
    for (int x = 7; x <= 24; ++x)
        if (c.get(x, 30) != s.outline)
            c.set(x, 31, rgb(40, 32, 30));
    c.innerOutline(s.outline);
    return c;
}

Canvas paintTallGrass() {
    Canvas c(32, 32);
    const Ramp g = pal::grass();
    // The constant seed gives the same tile in each run. An extra call to below would shift the
    // sequence and change the blades after it.
    Rng rng(61);
    for (int i = 0; i < 18; ++i) {
        // (i * 7) % 28 takes only the values 0, 7, 14 and 21, so the 18 blades gather in four
        // tufts. base and lean both follow i % 3: blades rooted at row 24 lean left, those at 27
        // stand upright and those at 30 lean right.
        const int x = 2 + (i * 7) % 28 + rng.below(2), base = 24 + (i % 3) * 3;
        const int h = 8 + rng.below(7);
        const int lean = (i % 3) - 1;
        for (int k = 0; k < h; ++k) {
            // A leaning blade moves one column for every five rows. With h 10, its three lowest
            // pixels are dark, the next five mid and the last two light, and the bright tip
            // follows at base - 10.
            const int bx = x + (k * lean) / 5;
            c.set(bx, base - k, k < 3 ? g.dark : (k > h - 3 ? g.light : g.mid));
            if (k < 2)
                c.set(bx + 1, base - k, g.dark);
        }
        c.set(x + (h * lean) / 5, base - h, g.highlight);
    }
    c.outline(g.outline);
    return c;
}

Canvas paintStump() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    const Ramp d = pal::woodDark();
    c.fillRect(8, 14, 16, 12, w.mid);
    c.fillEllipse(15, 26, 8, 3, w.mid);
    c.fillPolygon({{5, 28}, {8, 22}, {10, 28}}, w.mid);
    c.fillPolygon({{21, 28}, {23, 22}, {27, 28}}, w.mid);
    for (int x = 9; x < 24; x += 3)
        c.vline(x, 17, 27, w.dark);
    c.vline(8, 14, 26, w.light);
    // The cut face reaches down to row 18 and the grooves start at 17, so it must come after them
    // to hide the upper ends of the middle ones.
    c.fillEllipse(15, 14, 8, 4, d.light);
    c.ellipseRing(15, 14, 5, 2, d.mid);
    c.ellipseRing(15, 14, 2, 1, d.mid);
    c.set(12, 12, d.highlight);
    c.outline(w.outline);
    return c;
}

Canvas paintLog() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    const Ramp d = pal::woodDark();
    c.fillRect(5, 13, 22, 11, w.mid);
    c.hline(5, 26, 13, w.light);
    c.hline(5, 26, 14, w.light);
    c.hline(5, 26, 22, w.dark);
    c.hline(5, 26, 23, w.dark);
    // Bark strokes at x 8, 13, 18 and 23; x % 3 puts them on rows 19, 18, 17 and 19, so they do
    // not line up.
    for (int x = 8; x < 24; x += 5)
        c.hline(x, x + 3, 17 + (x % 3), w.dark);
    c.fillEllipse(26, 18, 3, 5, d.light);
    c.ellipseRing(26, 18, 1, 3, d.mid);
    c.fillEllipse(5, 18, 2, 5, w.dark);
    const Ramp g = pal::leaves();
    c.hline(12, 15, 12, g.mid);
    c.set(13, 11, g.light);
    c.outline(w.outline);
    return c;
}

Canvas paintMushrooms() {
    Canvas c(32, 32);
    const Ramp cap = makeRamp(rgb(196, 48, 44));
    const Ramp stem = pal::bone();
    const int spots[3][3] = {{10, 18, 5}, {21, 14, 6}, {19, 25, 4}};
    for (const auto& m : spots) {
        const int x = m[0], y = m[1], r = m[2];
        c.fillRect(x - 1, y, 3, r + 2, stem.mid);
        c.vline(x - 1, y, y + r + 1, stem.light);
        c.vline(x + 1, y, y + r + 1, stem.dark);
        // To get a dome, a full ellipse is drawn and the rows below y are set back to key. That
        // needs its own canvas: on c the same clearing would wipe out the stem and earlier
        // mushrooms. For the first one, with y 18 and r 5, cap rows 14 to 18 remain and the stem
        // shows from 19 to 24.
        Canvas top(32, 32);
        top.shadedEllipse(x, y, r, r - 1, cap);
        for (int j = y + 1; j < 32; ++j)
            for (int i = 0; i < 32; ++i)
                top.set(i, j, kKey);
        c.blit(top, 0, 0);
        c.hline(x - r + 1, x + r - 1, y, cap.dark);
        c.set(x - 2, y - 2, stem.highlight);
        c.set(x + 2, y - 3, stem.highlight);
        c.set(x, y - 1, stem.light);
    }
    c.outline(cap.outline);
    return c;
}

Canvas paintLilyPad() {
    Canvas c(32, 32);
    const Ramp l = pal::leaves();
    c.fillEllipse(11, 12, 6, 4, l.mid);
    // Painting with the key colour cuts a notch out of the pad. It must come before the outline,
    // which then follows the cut.
    c.fillPolygon({{11, 12}, {17, 9}, {17, 12}}, kKey);
    c.hline(6, 15, 14, l.dark);
    c.set(8, 10, l.light);
    c.set(9, 10, l.light);
    c.fillEllipse(22, 23, 5, 3, l.mid);
    c.hline(18, 26, 25, l.dark);
    c.set(20, 21, l.light);
    const QRgb pink = rgb(240, 150, 190);
    c.set(21, 22, pink);
    c.set(23, 22, pink);
    c.set(22, 21, lighter(pink, 40));
    c.set(22, 22, rgb(250, 230, 120));
    c.outline(l.outline);
    return c;
}

Canvas paintReeds() {
    Canvas c(32, 32);
    const Ramp g = pal::grassDry();
    const Ramp b = pal::woodDark();
    for (int i = 0; i < 7; ++i) {
        // (i * 5) % 9 runs 0, 5, 1, 6, 2, 7, 3, so even reeds start at rows 6 to 9 and odd ones at
        // 11 to 13. The reeds with heads are therefore the tallest.
        const int x = 4 + i * 4, top = 6 + (i * 5) % 9, base = 28 - (i % 2) * 2;
        c.vline(x, top, base, i % 2 ? g.mid : g.dark);
        c.set(x + 1, base - 3, g.light);
        if (i % 2 == 0) { // cattail heads
            c.fillRect(x - 1, top, 3, 5, b.mid);
            c.vline(x - 1, top, top + 4, b.light);
            c.set(x, top - 1, g.mid);
        }
    }
    c.outline(g.outline);
    return c;
}

void paintWheat(Canvas& c) {
    const Ramp w = pal::grassDry();
    const Ramp soil = pal::dirt();
    c.setWrap(true);
    c.fill(soil.dark);
    for (int row = 0; row < 4; ++row) {
        const int y = row * 8;
        c.hline(0, 31, y + 7, soil.outline);
        for (int x = 0; x < 32; x += 2) {
            // Stalks are 4 to 6 pixels high and stand just above the furrow line. Even at 6 the
            // ear sits at y + 1, so a stalk never reaches into the row behind.
            const int h = 4 + (x * 7 + row * 3) % 3;
            c.vline(x, y + 7 - h, y + 6, w.mid);
            c.set(x, y + 7 - h, w.highlight);
            c.set(x, y + 6 - h + 2, w.light);
            c.set(x + 1, y + 6, w.dark);
        }
    }
    c.setWrap(false);
}

Canvas paintHayBale() {
    Canvas c(32, 32);
    const Ramp w = pal::grassDry();
    c.fillRect(5, 11, 22, 16, w.mid);
    c.fillEllipse2(32, 22, 22, 8, w.light);
    for (int y = 13; y < 27; y += 3)
        for (int x = 6; x < 26; x += 4)
            c.set(x + (y % 2), y, w.dark);
    c.hline(5, 26, 26, w.dark);
    // The straps start at row 10, on the rounded top, so they go on after it.
    c.vline(11, 10, 26, pal::wood().dark);
    c.vline(21, 10, 26, pal::wood().dark);
    c.outline(w.outline);
    return c;
}

// Where grass meets the path or the water: grass on the named sides and a
// lip below it, the path's shadow or a line of foam.
Canvas paintGrassEdge(bool north, bool south, bool west, bool east, bool water) {
    // Uses the same variant and ramp as the plain grass tile, so the blades match where the two
    // meet.
    Canvas grass(32, 32);
    paintGrass(grass, 0, pal::grass());
    // Pixels away from the grass are not written and stay key-coloured, so the ground underneath
    // can show there.
    Canvas c(32, 32);
    auto lip = [](int a) { // same every 8 pixels, so edge tiles join
        static const int w[8] = {4, 5, 5, 6, 5, 4, 4, 5};
        // The double modulo keeps the index in range for negative input: -1 gives 7, the same
        // depth as column 31. The loop below does ask about x - 1 at x 0.
        return w[((a % 8) + 8) % 8];
    };
    auto inGrass = [&](int x, int y) {
        // The sides are joined by or, so two flags make a corner tile. The shift by 3 gives the
        // south and east edges another rhythm than the north and west ones.
        return (north && y < lip(x)) || (south && 31 - y < lip(x + 3)) || (west && x < lip(y)) ||
               (east && 31 - x < lip(y + 3));
    };
    const Ramp g = pal::grass();
    const Ramp d = pal::dirt();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (inGrass(x, y)) {
                // inGrass is a formula, not a pixel lookup, so it can answer for neighbours
                // outside the tile. With north set, y -1 counts as grass, which keeps the dark
                // border off the top row.
                const bool border = !inGrass(x, y + 1) || !inGrass(x + 1, y) ||
                                    !inGrass(x - 1, y) || !inGrass(x, y - 1);
                c.set(x, y, border ? g.dark : grass.get(x, y));
            } else if (inGrass(x, y - 1) || inGrass(x - 1, y) || inGrass(x + 1, y) ||
                       inGrass(x, y + 1)) {
                // the path lies a little lower; water laps at the bank
                c.set(x, y, water ? pal::water().highlight : d.dark);
            }
        }
    return c;
}

Canvas paintBridge() {
    Canvas c(32, 32);
    paintPlanks(c, pal::wood(), false);
    const Ramp w = pal::woodDark();
    // The side beams cover the plank ends. Their light spots at rows 3 and 19 are 16 apart, as is
    // the next tile's first at 35, so the spacing holds along a longer bridge.
    for (int x : {0, 29}) {
        c.fillRect(x, 0, 3, 32, w.mid);
        c.vline(x, 0, 31, w.light);
        c.vline(x + 2, 0, 31, w.outline);
        c.set(x + 1, 3, w.highlight);
        c.set(x + 1, 19, w.highlight);
    }
    return c;
}

} // namespace

TileSheet paintOutdoorsSheet() {
    SheetBuilder b(1, QStringLiteral("outdoors"));
    const Ramp g = pal::grass();
    b.add("grass", "ground", ground(paintGrass, 0, g));
    b.add("grass2", "ground", ground(paintGrass, 1, g));
    Canvas flowersGround = ground(paintGrass, 2, g);
    {
        const QRgb petals[] = {rgb(250, 246, 240), rgb(250, 210, 70), rgb(240, 130, 170)};
        const QPoint spots[] = {{5, 6}, {21, 4}, {13, 15}, {28, 18}, {6, 26}, {20, 27}};
        int i = 0;
        flowersGround.setWrap(true);
        for (const QPoint& p : spots) {
            const QRgb pc = petals[i++ % 3];
            flowersGround.set(p.x() - 1, p.y(), pc);
            flowersGround.set(p.x() + 1, p.y(), pc);
            flowersGround.set(p.x(), p.y() - 1, pc);
            flowersGround.set(p.x(), p.y() + 1, darker(pc, 20));
            flowersGround.set(p.x(), p.y(), rgb(240, 180, 40));
            flowersGround.set(p.x() + 1, p.y() + 2, g.dark);
        }
        flowersGround.setWrap(false);
    }
    b.add("grass_flowers", "ground", flowersGround);
    b.add("path", "ground", ground(paintDirt, 0, pal::dirt()));
    Canvas sand(32, 32);
    paintSand(sand);
    b.add("sand", "ground", sand);
    Canvas water(32, 32), water2(32, 32);
    paintWater(water, 0);
    paintWater(water2, 1);
    b.add("water", "mask", water);
    b.add("water_anim", "anim", water2);
    b.add("bush", "mask", paintBush());
    b.add("rock", "mask", paintRock());
    b.add("flowers", "mask", paintFlowers());
    b.add("fence", "mask", paintFence(false));
    const Canvas tree = paintLeafTree();
    // The lower half becomes the trunk and the upper half the crown, so on a map the crown belongs
    // directly above the trunk. The pine is split the same way.
    b.add("tree_trunk", "mask", tree.copy(0, 32, 32, 32));
    b.add("tree_crown", "fringe", tree.copy(0, 0, 32, 32));
    b.add("cave_entrance", "mask", paintCave());
    const Canvas pine = paintPineTree();
    b.add("pine_trunk", "mask", pine.copy(0, 32, 32, 32));
    b.add("pine_crown", "fringe", pine.copy(0, 0, 32, 32));
    b.add("tall_grass", "mask", paintTallGrass());
    b.add("stump", "mask", paintStump());
    b.add("log", "mask", paintLog());
    b.add("mushrooms", "mask", paintMushrooms());
    b.add("fence_vertical", "mask", paintFence(true));
    // The flags are north, south, west, east and water; the first four name the sides that carry
    // grass. With water off, the lip takes the colour of shaded dirt instead of foam.
    b.add("path_edge_n", "mask", paintGrassEdge(true, false, false, false, false));
    b.add("path_edge_s", "mask", paintGrassEdge(false, true, false, false, false));
    b.add("path_edge_w", "mask", paintGrassEdge(false, false, true, false, false));
    b.add("path_edge_e", "mask", paintGrassEdge(false, false, false, true, false));
    b.add("path_edge_nw", "mask", paintGrassEdge(true, false, true, false, false));
    b.add("path_edge_ne", "mask", paintGrassEdge(true, false, false, true, false));
    b.add("path_edge_sw", "mask", paintGrassEdge(false, true, true, false, false));
    b.add("path_edge_se", "mask", paintGrassEdge(false, true, false, true, false));
    b.add("bridge", "ground", paintBridge());
    Canvas stonePath(32, 32);
    paintCobbles(stonePath, pal::stoneWarm(), 1);
    b.add("stone_path", "ground", stonePath);
    // Same order as the other ramps, dark to light. Only the greens and the variant set this tile
    // apart from the plain grass.
    const Ramp forest = {rgb(20, 44, 30), rgb(38, 82, 40), rgb(56, 110, 48), rgb(80, 138, 58),
                         rgb(120, 170, 80)};
    b.add("grass_dark", "ground", ground(paintGrass, 3, forest));
    b.add("lily_pad", "fringe", paintLilyPad());
    b.add("reeds", "fringe", paintReeds());
    Canvas wheat(32, 32);
    paintWheat(wheat);
    b.add("wheat", "ground", wheat);
    b.add("hay_bale", "mask", paintHayBale());
    // banks drawn over water on the fringe layer, since water takes the mask
    b.add("shore_n", "fringe", paintGrassEdge(true, false, false, false, true));
    b.add("shore_s", "fringe", paintGrassEdge(false, true, false, false, true));
    b.add("shore_w", "fringe", paintGrassEdge(false, false, true, false, true));
    b.add("shore_e", "fringe", paintGrassEdge(false, false, false, true, true));
    return b.finish();
}

} // namespace assetgen

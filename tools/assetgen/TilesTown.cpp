/*
 * Draws the 32 by 32 pictures of a town and its houses and gathers them into sheet 2. The helpers
 * either fill a canvas passed in or return a new one, and paint from back to front, so later calls
 * cover earlier ones. Freestanding pieces finish with an outline call, while tiles meant to run on
 * into a neighbour go without one. paintTownSheet calls the helpers and hands their results to a
 * SheetBuilder, where the order of the calls sets the order of the tiles.
 */
#include "Furniture.h"
#include "Rng.h"
#include "TileMaterials.h"
#include "Tilesheet.h"

namespace assetgen {

namespace {

// Rows of overlapping shingles; the roof covers players walking behind it.
void paintShingles(Canvas& c, const Ramp& r) {
    // Wrapping has to be on before the loops: the first row starts at y -2 and the last shingle of
    // an odd row spans x 28 to 34, and those parts must come back in at the opposite edge.
    c.setWrap(true);
    c.fill(r.dark);
    for (int row = 0; row < 5; ++row) {
        const int y = row * 7 - 2;
        // Odd rows shift by half the 8 pixel step. A shingle is 7 by 6 in a cell of 8 by 7, so the
        // dark fill stays visible as a one pixel gap.
        const int off = (row % 2) * 4;
        for (int k = 0; k < 4; ++k) {
            const int x = off + k * 8;
            for (int j = 0; j < 6; ++j)
                for (int i = 0; i < 7; ++i) {
                    QRgb col = r.mid;
                    if (i == 0 || j == 0)
                        col = r.light;
                    // Tested after the light edges so that dark wins where both apply, as at the
                    // top right corner, i 6 and j 0.
                    if (j == 5 || i == 6)
                        col = r.dark;
                    if (j == 5 && (i == 0 || i == 6))
                        continue;
                    c.set(x + i, y + j, col);
                }
            c.set(x + 1, y + 1, r.highlight);
        }
    }
    // Switched off again for callers such as paintRoofPeak, which go on drawing on the same
    // canvas.
    c.setWrap(false);
}

// The shingles go on a scratch canvas because paintShingles fills all of the one it gets. Copying
// just 24 rows leaves rows 27 to 31, below the eave board, unpainted.
Canvas paintRoofEdge(const Ramp& r) {
    Canvas c(32, 32);
    Canvas s(32, 32);
    paintShingles(s, r);
    const Ramp w = pal::woodDark();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            c.set(x, y, s.get(x, y));
    // the eave board and its shadow
    c.hline(0, 31, 22, r.outline);
    c.fillRect(0, 23, 32, 3, w.mid);
    c.hline(0, 31, 23, w.light);
    c.hline(0, 31, 26, w.outline);
    // Dark spots at x 3, 11, 19 and 27; the step of 8 divides 32, so the spacing holds across
    // neighbouring tiles.
    for (int x = 3; x < 32; x += 8)
        c.set(x, 24, w.dark);
    return c;
}

// Lays a ridge in rows 4 to 9 over a full tile of shingles.
Canvas paintRoofPeak(const Ramp& r) {
    Canvas c(32, 32);
    paintShingles(c, r);
    for (int x = 0; x < 32; ++x) {
        c.set(x, 4, r.outline);
        c.set(x, 5, r.highlight);
        c.set(x, 6, r.light);
        c.set(x, 7, r.light);
        c.set(x, 8, r.dark);
        c.set(x, 9, r.outline);
    }
    for (int x = 2; x < 32; x += 6)
        c.set(x, 6, r.dark);
    // Darkens the pixels already there, so it has to follow paintShingles. The pattern stays
    // visible but reads as the slope behind the ridge.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 32; ++x)
            c.set(x, y, darker(c.get(x, y), 25));
    return c;
}

// The bricks get their own canvas and a 12 by 20 piece is cut from it, which keeps them off the
// rest of the roof. The piece lands on x 10 to 21 and y 8 to 27, right below the cap in rows 5 to
// 7.
Canvas paintChimney(const Ramp& r) {
    Canvas c(32, 32);
    paintShingles(c, r);
    const Ramp b = pal::brick();
    Canvas stack(32, 32);
    paintBricks(stack, b, rgb(150, 140, 130));
    c.blit(stack.copy(0, 0, 12, 20), 10, 8, false);
    c.fillRect(9, 5, 14, 3, pal::stone().mid);
    c.hline(9, 22, 5, pal::stone().light);
    c.fillRect(11, 6, 10, 2, rgb(24, 20, 20));
    // The frame spans x 9 to 22 and y 5 to 27. The next call repaints its bottom row between the
    // corners in the brick outline colour, so it has to come second.
    c.rect(9, 5, 14, 23, r.outline);
    c.hline(10, 21, 27, b.outline);
    return c;
}

// Both versions share frame, glass and sill. The flower box is added before the outline call so
// that the outline takes it in as well.
Canvas paintWindow(bool flowers) {
    Canvas c(32, 32);
    const Ramp w = pal::woodDark();
    const Ramp glass = pal::water();
    c.fillRect(7, 6, 18, 17, w.mid);
    c.fillRect(9, 8, 14, 13, glass.dark);
    // glass with a diagonal sheen
    for (int y = 8; y < 21; ++y)
        for (int x = 9; x < 23; ++x) {
            // Equal values of d form slanting lines, counted from the top left corner of the
            // glass. At x 12, y 9 it is 3 + 1 = 4, inside the three pixel bright band; 7 and 14
            // give thin, fainter lines.
            const int d = (x - 9) + (y - 8);
            if (d >= 4 && d <= 6)
                c.set(x, y, glass.light);
            else if (d == 7 || d == 14)
                c.set(x, y, glass.mid);
        }
    c.set(10, 9, glass.highlight);
    // The bars follow the glass loop, which would otherwise paint over them.
    c.vline(15, 8, 20, w.mid);
    c.vline(16, 8, 20, w.dark);
    c.hline(9, 22, 14, w.mid);
    c.hline(7, 24, 6, w.light);
    c.vline(7, 6, 22, w.light);
    // sill
    c.fillRect(6, 22, 20, 3, pal::stone().light);
    c.hline(6, 25, 24, pal::stone().dark);
    if (flowers) {
        const Ramp box = pal::wood();
        c.fillRect(7, 25, 18, 4, box.mid);
        c.hline(7, 24, 25, box.light);
        c.hline(7, 24, 28, box.dark);
        const QRgb petals[] = {rgb(220, 50, 60), rgb(250, 200, 60), rgb(240, 240, 250)};
        for (int i = 0; i < 6; ++i) {
            // Six plants stand 3 pixels apart, from x 8 to 23, and i % 3 gives each petal colour
            // two of them. They fill rows 22 to 24, over the sill drawn earlier.
            const int x = 8 + i * 3;
            c.set(x, 24, pal::leaves().mid);
            c.set(x + 1, 23, petals[i % 3]);
            c.set(x, 22, petals[i % 3]);
            c.set(x + 1, 22, lighter(petals[i % 3], 40));
        }
    }
    c.outline(w.outline);
    return c;
}

// The post comes first so that the board, in rows 6 to 18, covers its top row.
Canvas paintSign() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    c.fillRect(14, 18, 4, 12, w.dark);
    c.vline(14, 18, 29, w.mid);
    c.fillRect(4, 6, 24, 13, w.mid);
    c.hline(4, 27, 6, w.highlight);
    c.hline(4, 27, 7, w.light);
    c.hline(4, 27, 18, w.dark);
    c.hline(4, 27, 12, w.dark);
    c.vline(4, 6, 18, w.light);
    c.vline(27, 6, 18, w.dark);
    // painted letters, too small to read, as a real sign at this size
    const QRgb ink = rgb(50, 30, 20);
    // Five marks from x 7 to 23, with strokes above and below the dark line in row 12, make the
    // board look like two lines of text.
    for (int x = 7; x < 25; x += 4) {
        c.vline(x, 9, 10, ink);
        c.set(x + 1, 9, ink);
        c.vline(x + 1, 14, 16, ink);
        c.set(x + 2, 14, ink);
    }
    c.set(6, 8, w.outline);
    c.set(25, 8, w.outline);
    c.outline(w.outline);
    return c;
}

// The order matters here: the dark opening has to follow the joint loop, or joints would run
// across it, and the bucket goes on late to cover the end of the rope.
Canvas paintWell() {
    Canvas c(32, 32);
    const Ramp s = pal::stone();
    const Ramp w = pal::wood();
    const Ramp water = pal::water();
    // posts and a crossbar with a rope
    c.fillRect(4, 2, 3, 18, w.mid);
    c.fillRect(25, 2, 3, 18, w.mid);
    c.vline(4, 2, 19, w.light);
    c.vline(27, 2, 19, w.dark);
    c.fillRect(4, 3, 24, 2, w.light);
    c.hline(4, 27, 5, w.dark);
    c.vline(16, 6, 12, pal::grassDry().dark);
    // the stone ring seen from a little above
    c.fillEllipse(15, 20, 12, 9, s.mid);
    // Straight sides between the upper and lower ellipse; all three shapes span x 3 to 27, so they
    // join into one drum.
    c.fillRect(3, 20, 25, 8, s.mid);
    c.fillEllipse(15, 28, 12, 3, s.mid);
    // Rows 23 and 27 become level joints. Upright joints come every 7 pixels, and y / 4 moves them
    // 3 to the left per course: x 6, 13, 20 and 27 in rows 21 to 23, then 3, 10, 17 and 24 in rows
    // 24 to 27. The isKey test keeps them off the empty background.
    for (int y = 19; y < 31; ++y)
        for (int x = 3; x < 29; ++x)
            if (!c.isKey(x, y) && ((y - 20) % 4 == 3 || ((x + (y / 4) * 3) % 7 == 0 && y > 20)))
                c.setOnArt(x, y, s.dark);
    c.fillEllipse(15, 19, 9, 5, s.dark);
    c.fillEllipse(15, 20, 7, 3, water.dark);
    c.hline(11, 18, 19, water.mid);
    c.set(13, 19, water.highlight);
    c.hline(6, 25, 13, s.light);
    c.hline(4, 27, 17, s.light);
    // bucket
    c.fillRect(14, 12, 5, 4, w.dark);
    c.hline(14, 18, 12, w.light);
    c.outline(s.outline);
    return c;
}

Canvas paintCounter() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    const Ramp d = pal::woodDark();
    // top surface runs to both edges so counters line up
    c.fillRect(0, 8, 32, 6, w.light);
    c.hline(0, 31, 8, w.highlight);
    c.hline(0, 31, 13, w.mid);
    c.fillRect(0, 14, 32, 15, d.mid);
    c.hline(0, 31, 14, d.outline);
    // Panels start at x 2, 12 and 22 and are 8 wide, so the last one ends at 29, clear of the tile
    // edge.
    for (int x = 2; x < 32; x += 10) {
        c.rect(x, 16, 8, 11, d.dark);
        c.vline(x + 1, 17, 25, d.light);
    }
    c.hline(0, 31, 28, d.outline);
    // wares on the counter, outlined on their own so the counter runs on
    // from tile to tile
    const Ramp g = pal::gold();
    const Ramp cloth = pal::cloth(rgb(60, 90, 200));
    Canvas wares(32, 32);
    wares.fillRect(5, 5, 3, 4, g.mid);
    wares.set(5, 5, g.highlight);
    wares.fillRect(21, 3, 4, 6, cloth.mid);
    wares.vline(21, 3, 8, cloth.light);
    wares.hline(22, 23, 2, w.dark);
    wares.outline(w.outline);
    // The wares reach down to row 8, the first row of the top surface, so they seem to stand on
    // it. This blit relies on the empty part of their canvas being skipped.
    c.blit(wares, 0, 0);
    return c;
}

Canvas paintLampPost() {
    Canvas c(32, 32);
    const Ramp m = pal::iron();
    const Ramp glow = pal::gold();
    c.fillRect(15, 10, 3, 19, m.mid);
    c.vline(15, 10, 28, m.light);
    c.fillRect(12, 28, 9, 3, m.dark);
    c.hline(12, 20, 28, m.mid);
    c.fillRect(11, 1, 11, 3, m.dark);
    c.fillRect(12, 4, 9, 7, glow.light);
    c.fillRect(14, 5, 5, 5, glow.highlight);
    // Drawn after both glowing blocks so that the bar splits the light like a lantern frame.
    c.vline(16, 4, 10, m.dark);
    c.hline(11, 21, 11, m.dark);
    c.outline(m.outline);
    return c;
}

// The top fills rows 8 to 20, its front edge 21 to 23 and the legs 24 to 28; a change to one
// height has to be carried through to the parts below.
Canvas paintTable() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    c.fillRect(3, 8, 26, 13, w.light);
    c.hline(3, 28, 8, w.highlight);
    for (int y = 11; y < 21; y += 4)
        c.hline(4, 27, y, w.mid);
    c.fillRect(3, 21, 26, 3, w.dark);
    c.fillRect(4, 24, 3, 5, w.dark);
    c.fillRect(25, 24, 3, 5, w.dark);
    // a mug and a plate
    c.fillEllipse(10, 13, 3, 2, pal::bone().light);
    c.set(9, 12, pal::bone().highlight);
    c.fillRect(20, 10, 3, 4, pal::iron().light);
    c.set(23, 11, pal::iron().dark);
    c.outline(w.outline);
    return c;
}

// Back, seat and legs meet without overlap, in rows 4 to 15, 16 to 20 and 21 to 28.
Canvas paintChair() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    c.fillRect(10, 4, 12, 12, w.mid);
    c.rect(10, 4, 12, 12, w.dark);
    c.vline(13, 5, 14, w.light);
    c.vline(18, 5, 14, w.light);
    c.fillRect(9, 16, 14, 5, w.light);
    c.hline(9, 22, 16, w.highlight);
    c.fillRect(10, 21, 2, 8, w.dark);
    c.fillRect(20, 21, 2, 8, w.dark);
    c.outline(w.outline);
    return c;
}

Canvas paintBed() {
    Canvas c(32, 32);
    const Ramp w = pal::woodDark();
    const Ramp sheet = pal::cloth(rgb(70, 110, 180));
    const Ramp pillow = pal::bone();
    c.fillRect(5, 1, 22, 30, w.mid);
    c.fillRect(7, 3, 18, 26, sheet.mid);
    c.fillRect(8, 4, 16, 6, pillow.light);
    c.hline(8, 23, 4, pillow.highlight);
    c.hline(8, 23, 9, pillow.dark);
    // The blanket has the same colour as the sheet beneath it, so the bright fold in rows 12 and
    // 13 and the lines after it are what set it apart.
    c.fillRect(7, 12, 18, 17, sheet.mid);
    c.hline(7, 24, 12, sheet.highlight);
    c.hline(7, 24, 13, sheet.light);
    c.vline(7, 12, 28, sheet.light);
    c.vline(24, 12, 28, sheet.dark);
    for (int y = 16; y < 28; y += 4)
        c.hline(9, 22, y, sheet.dark);
    c.hline(5, 26, 1, w.light);
    c.outline(w.outline);
    return c;
}

Canvas paintBookshelf() {
    Canvas c(32, 32);
    const Ramp w = pal::woodDark();
    c.fillRect(3, 1, 26, 30, w.mid);
    c.vline(3, 1, 30, w.light);
    const QRgb spines[] = {rgb(160, 40, 40), rgb(50, 90, 160), rgb(60, 130, 70), rgb(180, 140, 50),
                           rgb(110, 60, 140)};
    // A fixed seed gives the same books on every run. Each book draws width, height, colour and
    // gap in that order, so an added or moved draw changes the books after it.
    Rng rng(71);
    for (int shelf = 0; shelf < 3; ++shelf) {
        // Shelves start at y 3, 12 and 21: 7 rows of dark space and 2 of board make up the step of
        // 9.
        const int y = 3 + shelf * 9;
        c.fillRect(5, y, 22, 7, w.outline);
        int x = 5;
        while (x < 26) {
            const int bw = 2 + rng.below(2), bh = 5 + rng.below(3);
            const QRgb col = spines[rng.below(5)];
            // Starting at y + 7 - bh makes books of any height end on row y + 6, just above the
            // board. On the first shelf, a book 5 tall covers rows 5 to 9.
            c.fillRect(x, y + 7 - bh, bw, bh, col);
            c.vline(x, y + 7 - bh, y + 6, lighter(col, 30));
            c.set(x + bw - 1, y + 8 - bh, darker(col, 30));
            x += bw + (rng.below(4) == 0 ? 1 : 0);
        }
        c.hline(4, 27, y + 7, w.light);
        c.hline(4, 27, y + 8, w.dark);
    }
    c.outline(w.outline);
    return c;
}

void paintCarpet(Canvas& c) {
    const Ramp r = pal::cloth(rgb(150, 40, 50));
    const Ramp g = pal::gold();
    c.setWrap(true);
    c.fill(r.mid);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // These are distances to the middle of a 16 pixel cell, and their sum is constant
            // along a diamond. At x 12, y 10 it is 4 + 2 = 6, so the pixel is gold; sums of 3, 4
            // and above 6 keep the base colour. Two cells fit the tile each way, so the pattern
            // repeats without a break.
            const int dx = std::abs((x % 16) - 8), dy = std::abs((y % 16) - 8);
            if (dx + dy == 6)
                c.set(x, y, g.mid);
            else if (dx + dy == 5)
                c.set(x, y, r.dark);
            else if (dx + dy <= 2)
                c.set(x, y, dx + dy == 0 ? g.highlight : r.light);
        }
    c.setWrap(false);
}

// Each smaller ellipse leaves a rim of the one before it, which forms the basin wall. The column
// goes over the water, and the jet over the small bowl on top.
Canvas paintFountain() {
    Canvas c(32, 32);
    const Ramp s = pal::stone();
    const Ramp w = pal::water();
    c.fillEllipse(15, 20, 14, 9, s.mid);
    c.fillEllipse(15, 19, 12, 7, s.light);
    c.fillEllipse(15, 20, 11, 6, w.mid);
    c.ellipseRing(15, 20, 8, 4, w.light);
    c.fillRect(14, 8, 4, 12, s.light);
    c.vline(17, 8, 19, s.dark);
    c.fillEllipse(15, 8, 4, 2, s.mid);
    // the jet of water
    c.vline(15, 2, 7, w.highlight);
    c.vline(16, 3, 7, w.light);
    c.set(13, 4, w.light);
    c.set(18, 4, w.light);
    c.set(12, 6, w.mid);
    c.set(19, 6, w.mid);
    c.hline(4, 27, 27, s.dark);
    c.outline(s.outline);
    return c;
}

Canvas paintStall() {
    Canvas c(32, 32);
    const Ramp cloth = pal::cloth(rgb(200, 60, 50));
    const Ramp w = pal::wood();
    // striped awning
    for (int x = 1; x < 31; ++x) {
        // Stripes are 5 pixels wide from x 1: cloth for 1 to 5, pale for 6 to 10, and so on.
        const QRgb col = ((x - 1) / 5) % 2 ? pal::bone().light : cloth.mid;
        c.vline(x, 2, 10, col);
        // x % 5 == 3 picks the middle of each stripe (3, 8, 13 and on) and leaves a notch of key
        // colour in the hem. This has to be settled before the outline call.
        c.set(x, 11, (x % 5 == 3) ? kKey : darker(col, 20));
    }
    c.hline(1, 30, 2, cloth.light);
    c.vline(2, 12, 29, w.dark);
    c.vline(29, 12, 29, w.dark);
    c.fillRect(1, 20, 30, 9, w.mid);
    c.hline(1, 30, 20, w.light);
    // fruit on the table
    const QRgb fruit[] = {rgb(220, 50, 40), rgb(250, 170, 40), rgb(120, 180, 60)};
    for (int i = 0; i < 8; ++i) {
        // Every other fruit sits one pixel higher, so the row looks heaped.
        const int x = 4 + i * 3, y = 18 - (i % 2);
        c.fillRect(x, y, 2, 2, fruit[i % 3]);
        c.set(x, y, lighter(fruit[i % 3], 40));
    }
    c.outline(w.outline);
    return c;
}

Canvas paintBanner() {
    Canvas c(32, 32);
    const Ramp cloth = pal::cloth(rgb(40, 70, 160));
    const Ramp g = pal::gold();
    c.fillRect(8, 3, 16, 2, pal::woodDark().mid);
    // The point at 16, 22 lies above the lower corners in row 26, which cuts the forked tail.
    c.fillPolygon({{9, 5}, {22, 5}, {22, 26}, {16, 22}, {9, 26}}, cloth.mid);
    c.vline(9, 5, 25, cloth.light);
    c.vline(22, 5, 25, cloth.dark);
    // the town's crest: a golden tower
    c.fillRect(13, 10, 6, 8, g.mid);
    c.set(13, 9, g.mid);
    c.set(15, 9, g.mid);
    c.set(18, 9, g.mid);
    c.vline(13, 10, 17, g.light);
    // The gate takes the banner's own dark shade, so it looks like an opening in the tower.
    c.fillRect(15, 14, 2, 4, cloth.dark);
    c.outline(cloth.outline);
    return c;
}

// The parts are stacked to meet: the pointed top down to row 16, the waist to 21, the foot to 26
// and the wooden block to 29.
Canvas paintAnvil() {
    Canvas c(32, 32);
    const Ramp m = pal::iron();
    c.fillPolygon({{4, 10}, {26, 10}, {26, 14}, {20, 16}, {12, 16}, {8, 13}}, m.mid);
    c.hline(4, 26, 10, m.highlight);
    c.hline(5, 25, 11, m.light);
    c.fillRect(13, 16, 7, 6, m.dark);
    c.fillRect(10, 22, 13, 5, m.mid);
    c.hline(10, 22, 22, m.light);
    const Ramp w = pal::woodDark();
    c.fillRect(9, 27, 15, 3, w.mid);
    c.outline(m.outline);
    return c;
}

Canvas paintPotPlant() {
    Canvas c(32, 32);
    const Ramp pot = pal::brick();
    const Ramp l = pal::leaves();
    c.fillPolygon({{10, 20}, {22, 20}, {20, 29}, {12, 29}}, pot.mid);
    c.hline(9, 23, 19, pot.light);
    c.hline(9, 23, 20, pot.light);
    c.vline(11, 21, 28, pot.light);
    c.vline(20, 21, 28, pot.dark);
    // The foliage follows the pot, and its lowest ellipse reaches row 19, so it hangs over the
    // rim.
    c.shadedEllipse(12, 13, 5, 5, l);
    c.shadedEllipse(20, 12, 5, 5, l);
    c.shadedEllipse(16, 8, 5, 5, l);
    c.shadedEllipse(16, 15, 6, 4, l);
    c.outline(l.outline);
    return c;
}

} // namespace

// The order of the add calls numbers the tiles: SheetBuilder has already put the empty tile at 0,
// so cobblestone is 1 and door is 6. A tile inserted in the middle shifts the later ones, while
// one appended after roof_blue leaves them alone.
TileSheet paintTownSheet() {
    SheetBuilder b(2, QStringLiteral("town"));
    const Ramp roof = pal::roofRed();
    Canvas cobble(32, 32), floor(32, 32), brick(32, 32), woodWall(32, 32), shingles(32, 32);
    paintCobbles(cobble, pal::stone(), 0);
    paintPlanks(floor, pal::wood(), false);
    paintBricks(brick, pal::brick(), rgb(156, 146, 136));
    paintPlanks(woodWall, pal::woodDark(), true);
    paintShingles(shingles, roof);
    b.add("cobblestone", "ground", cobble);
    b.add("wood_floor", "ground", floor);
    b.add("brick_wall", "ground", brick);
    b.add("wood_wall", "ground", woodWall);
    b.add("roof", "fringe", shingles);
    Canvas door(32, 32), locked(32, 32), open(32, 32);
    // The three doors take the same stoneWarm ramp as stone_wall below, so their stone colours
    // agree.
    paintDoor(door, DoorLook::Plain, pal::wood(), pal::iron(), pal::stoneWarm());
    paintDoor(locked, DoorLook::Locked, pal::woodDark(), pal::iron(), pal::stoneWarm());
    paintDoor(open, DoorLook::Open, pal::woodDark(), pal::iron(), pal::stoneWarm());
    b.add("door", "mask", door);
    b.add("keydoor_closed", "mask", locked);
    b.add("keydoor_open", "mask", open);
    b.add("window", "mask", paintWindow(false));
    b.add("sign", "mask", paintSign());
    b.add("well", "mask", paintWell());
    b.add("counter", "mask", paintCounter());
    Canvas grass(32, 32);
    paintGrass(grass, 0, pal::grass());
    b.add("grass", "ground", grass);
    // Edge, peak and chimney use the ramp of the plain roof tile, so the pieces match side by
    // side.
    b.add("roof_edge", "fringe", paintRoofEdge(roof));
    b.add("roof_peak", "fringe", paintRoofPeak(roof));
    b.add("chimney", "fringe", paintChimney(roof));
    Canvas stoneWall(32, 32);
    paintStoneBlocks(stoneWall, pal::stoneWarm(), 0);
    b.add("stone_wall", "ground", stoneWall);
    b.add("barrel", "mask", paintBarrel());
    b.add("crate", "mask", paintCrate());
    b.add("window_flowers", "mask", paintWindow(true));
    b.add("lamp_post", "mask", paintLampPost());
    b.add("table", "mask", paintTable());
    b.add("chair", "mask", paintChair());
    b.add("bed", "mask", paintBed());
    b.add("bookshelf", "mask", paintBookshelf());
    Canvas carpet(32, 32);
    paintCarpet(carpet);
    b.add("carpet", "ground", carpet);
    b.add("fountain", "mask", paintFountain());
    b.add("market_stall", "mask", paintStall());
    b.add("banner", "mask", paintBanner());
    Canvas path(32, 32);
    paintDirt(path, 1, pal::dirt());
    b.add("path", "ground", path);
    b.add("anvil", "mask", paintAnvil());
    b.add("pot_plant", "mask", paintPotPlant());
    Canvas blueRoof(32, 32);
    paintShingles(blueRoof, makeRamp(rgb(64, 92, 150)));
    b.add("roof_blue", "fringe", blueRoof);
    return b.finish();
}

} // namespace assetgen

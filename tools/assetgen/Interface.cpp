/*
 * Paints the program's interface pictures and pairs each with its name, its file path and, where
 * it has one, a JSON layout. paintInterface calls one painter per picture; a painter fills a
 * Canvas from back to front, and those with a frame cut the corners last, because later drawing
 * would cover them. Pixels in the key colour count as empty, which lets icons and letters be drawn
 * on a canvas of their own, outlined and then laid over a background. PanelLayout feeds both the
 * panel's painting and its JSON, so the recesses and the reported places agree.
 */
#include "Assets.h"
#include "Canvas.h"
#include "PixelFont.h"
#include "Rng.h"

#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <utility>

namespace assetgen {

namespace {

constexpr QRgb kInk = 0xFF141018;

// Interface pictures have their corners rounded off in the key colour, which
// also puts the key colour in the top-left pixel as every bitmap has it.
void roundCorners(Canvas& c, int radius) {
    for (int y = 0; y < radius; ++y)
        for (int x = 0; x < radius; ++x) {
            const int dx = radius - x, dy = radius - y;
            // With radius 4 the limit is 17: (2, 0) gives 4 + 16 = 20 and is cut, (3, 0) gives 1 +
            // 16 = 17 and stays, so each corner loses six pixels. Radius 3 cuts three and radius 2
            // just one.
            if (dx * dx + dy * dy > radius * radius + 1) {
                c.set(x, y, kKey);
                c.set(c.width() - 1 - x, y, kKey);
                c.set(x, c.height() - 1 - y, kKey);
                c.set(c.width() - 1 - x, c.height() - 1 - y, kKey);
            }
        }
    // For radius 1 the test above gives 2 > 2 and cuts nothing, and for radius 0 the loops don't
    // run; the top-left pixel gets the key colour even then.
    c.set(0, 0, kKey);
}

// Vertical gradient through a list of colours, dithered where bands meet.
void gradient(Canvas& c, int x, int y, int w, int h, const std::vector<QRgb>& stops) {
    // Needs at least two stops: with one, bands would be 0 and band would come out as -1.
    const int bands = static_cast<int>(stops.size()) - 1;
    for (int j = 0; j < h; ++j) {
        // With 20 rows and three stops, row 10 gives 10 * 2 * 16 / 19 = 16, so band 1 starts there
        // with frac 0. The last row gives 32, which the min below holds in band 1 with frac 16
        // instead of starting a third band. The max spares a one-row gradient a division by zero.
        const int pos = j * bands * 16 / std::max(1, h - 1); // 16ths of a band
        const int band = std::min(bands - 1, pos / 16);
        const int frac = pos - band * 16;
        for (int i = 0; i < w; ++i)
            c.set(x + i, y + j, bayer4(x + i, y + j) < frac ? stops[band + 1] : stops[band]);
    }
}

void frame(Canvas& c, int x, int y, int w, int h, const Ramp& r, int thickness) {
    for (int t = 0; t < thickness; ++t) {
        // The innermost ring takes light and dark the other way round from ring 0, so the field
        // inside looks sunk. The bottom and right lines come last and own the two corners they
        // share with the top and left.
        const QRgb topLeft = t == 0 ? r.light : (t == thickness - 1 ? r.dark : r.mid);
        const QRgb bottomRight = t == 0 ? r.dark : (t == thickness - 1 ? r.light : r.mid);
        c.hline(x + t, x + w - 1 - t, y + t, topLeft);
        c.vline(x + t, y + t, y + h - 1 - t, topLeft);
        c.hline(x + t, x + w - 1 - t, y + h - 1 - t, bottomRight);
        c.vline(x + w - 1 - t, y + t, y + h - 1 - t, bottomRight);
    }
    // These go over the bevel: the first takes the place of ring 0, the second lies one ring
    // inside the last. A frame therefore uses thickness + 1 pixels on each side; thickness 2 at
    // (22, 28) puts the inner outline at (24, 30).
    c.rect(x, y, w, h, r.outline);
    c.rect(x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness, r.outline);
}

void rivet(Canvas& c, int x, int y, const Ramp& r) {
    c.set(x, y, r.highlight);
    c.set(x + 1, y, r.light);
    c.set(x, y + 1, r.light);
    c.set(x + 1, y + 1, r.dark);
}

// Big title letters: the pixel font scaled up, lit from above, outlined.
void title(Canvas& c, const QString& text, int cx, int y, int scale) {
    const int w = textWidth(text, 1) * scale;
    const int x = cx - w / 2;
    Canvas t(c.width(), c.height());
    const Ramp g = pal::gold();
    QSet<QPair<int, int>> on;
    layoutText(text, 1, [&](int px, int py) { on.insert({px, py}); });
    const int total = kGlyphHeight * scale;
    for (const QPair<int, int>& p : on) {
        const int px = p.first, py = p.second;
        for (int j = 0; j < scale; ++j)
            for (int i = 0; i < scale; ++i) {
                // Shading goes by the height in the whole letter: for a total of 50, rows 0 to 9
                // are highlight, 10 to 19 light, 20 to 40 mid and the rest dark. The bevel then
                // overrides this on open edges. The lit edge is tested first, so a pixel on both
                // kinds of edge stays lit.
                const int row = py * scale + j;
                QRgb col = g.mid;
                if (row < total / 5)
                    col = g.highlight;
                else if (row < total * 2 / 5)
                    col = g.light;
                else if (row > total * 4 / 5)
                    col = g.dark;
                // bevel: lit where the stroke has an open top or left side
                if ((j == 0 && !on.contains({px, py - 1})) ||
                    (i == 0 && !on.contains({px - 1, py})))
                    col = g.highlight;
                else if ((j == scale - 1 && !on.contains({px, py + 1})) ||
                         (i == scale - 1 && !on.contains({px + 1, py})))
                    col = g.dark;
                t.set(x + px * scale + i, y + py * scale + j, col);
            }
    }
    // The shadow is taken before the outlines are added, so it has the shape of the bare letters,
    // moved 3 right and 4 down, and goes straight onto the background in one flat colour.
    Canvas shadow(c.width(), c.height());
    shadow.blit(t, 3, 4);
    for (int yy = 0; yy < c.height(); ++yy)
        for (int xx = 0; xx < c.width(); ++xx)
            if (!shadow.isKey(xx, yy))
                c.set(xx, yy, rgb(10, 8, 20));
    // Each call adds a ring around what is already there: gold first, then dark brown outside it.
    t.outline(g.outline);
    t.outline(rgb(30, 16, 10));
    c.blit(t, 0, 0);
}

// Layers go from the sky to the foreground, each covering the last: stars, moon, two ridges,
// castle, pines, ground, title and frame. The generators have fixed seeds to keep the picture
// repeatable, so adding or moving a draw changes all that come later from the same generator.
Canvas menuBackground() {
    Canvas c(501, 301);
    gradient(c, 0, 0, 501, 230,
             {rgb(10, 12, 34), rgb(18, 22, 56), rgb(34, 34, 86), rgb(64, 48, 110),
              rgb(116, 70, 120), rgb(170, 100, 110)});
    // stars, fewer towards the horizon
    Rng rng(2024);
    for (int i = 0; i < 140; ++i) {
        const int x = rng.below(501), y = rng.below(150);
        // A star at row 0 is always kept, one at row 75 half the time, and one at row 149 about
        // once in 150 draws.
        if (rng.below(150) < y)
            continue;
        const int kind = rng.below(10);
        if (kind == 0) {
            c.set(x, y, rgb(255, 255, 240));
            c.set(x - 1, y, rgb(150, 150, 190));
            c.set(x + 1, y, rgb(150, 150, 190));
            c.set(x, y - 1, rgb(150, 150, 190));
            c.set(x, y + 1, rgb(150, 150, 190));
        } else {
            c.set(x, y, kind < 4 ? rgb(230, 230, 250) : rgb(140, 140, 190));
        }
    }
    // the moon with a soft halo
    const int mx = 446, my = 112;
    c.fillCircle(mx, my, 30, rgb(44, 44, 98));
    c.fillCircle(mx, my, 25, rgb(60, 56, 112));
    const Ramp moon = {rgb(120, 110, 110), rgb(200, 196, 170), rgb(232, 228, 200),
                       rgb(246, 244, 222), rgb(255, 255, 244)};
    c.shadedEllipse(mx, my, 19, 19, moon, -1, -1);
    c.fillCircle(mx - 7, my - 6, 3, moon.dark);
    c.fillCircle(mx + 6, my + 8, 4, moon.dark);
    c.fillCircle(mx + 8, my - 10, 2, moon.mid);
    // far mountains
    auto ridge = [&](int base, int seed, int height, QRgb body, QRgb lit, QRgb snow) {
        // Walks from left to right in legs of 14 to 39 pixels, the last cut off at the edge, going
        // up to a peak and down to a saddle in turn. The top row of each column is noted first and
        // the columns are filled afterwards. For base 205 and height 80 the peaks lie in rows 126
        // to 165 and the saddles in 180 to 205.
        Rng r(seed);
        std::vector<int> tops(501);
        std::vector<bool> litSlope(501, false);
        int x = 0;
        int y = base - r.below(height / 3);
        bool up = true;
        while (x < 500) {
            const int nx = std::min(500, x + 14 + r.below(26));
            // peaks and saddles take turns so the ridge never runs flat
            const int ny =
                up ? base - height / 2 - r.below(height / 2) : base - r.below(height / 3);
            for (int i = x; i <= nx; ++i) {
                tops[i] = y + (ny - y) * (i - x) / std::max(1, nx - x);
                litSlope[i] = ny < y; // slopes climbing to the right face the moonlight
            }
            x = nx;
            y = ny;
            up = !up;
        }
        for (int i = 0; i < 501; ++i) {
            c.vline(i, tops[i], 300, body);
            if (litSlope[i])
                c.vline(i, tops[i], tops[i] + 6, lit);
            // Snow lies on the highest part only: for base 205 and height 80 the limit is 205 - 53
            // = 152, so a top in row 140 gets it and one in row 160 doesn't. It is drawn last to
            // cover the first rows of the lit strip.
            if (tops[i] < base - height * 2 / 3)
                c.vline(i, tops[i], tops[i] + 2, snow);
        }
    };
    ridge(205, 11, 80, rgb(46, 40, 86), rgb(70, 60, 116), rgb(170, 160, 200));
    ridge(230, 12, 50, rgb(30, 28, 62), rgb(48, 42, 88), rgb(120, 110, 160));
    // the castle on its hill
    const QRgb castle = rgb(18, 16, 36), castleLit = rgb(36, 32, 64), window = rgb(250, 200, 90);
    c.fillEllipse(120, 262, 110, 40, rgb(22, 22, 44));
    c.fillRect(80, 170, 80, 60, castle);
    for (const int tx : {70, 150}) {
        c.fillRect(tx, 150, 22, 80, castle);
        for (int k = 0; k < 22; k += 6)
            c.fillRect(tx + k, 145, 4, 5, castle);
        c.fillPolygon({{tx - 2, 150}, {tx + 11, 126}, {tx + 24, 150}}, castle);
        c.vline(tx, 150, 229, castleLit);
        c.fillRect(tx + 9, 162, 3, 5, window);
        c.fillRect(tx + 9, 184, 3, 5, window);
    }
    c.fillRect(108, 130, 24, 60, castle);
    c.fillPolygon({{104, 130}, {120, 96}, {136, 130}}, castle);
    c.vline(120, 86, 96, castle);
    c.fillPolygon({{121, 86}, {130, 89}, {121, 92}}, rgb(170, 40, 50));
    c.fillRect(117, 142, 5, 8, window);
    for (int k = 0; k < 80; k += 8)
        c.fillRect(80 + k, 165, 5, 5, castle);
    c.fillRect(113, 205, 14, 25, rgb(60, 40, 30));
    c.fillRect(96, 190, 3, 4, window);
    c.fillRect(140, 190, 3, 4, window);
    // forest of pines in front
    Rng trees(77);
    // Starts left of the picture and runs past its right edge, so trees are cut off at both sides
    // rather than leaving gaps there; they stand 9 to 16 pixels apart.
    for (int x = -10; x < 520; x += 9 + trees.below(8)) {
        const int h = 30 + trees.below(26), base = 262 + trees.below(10);
        const QRgb col = trees.below(3) ? rgb(12, 24, 30) : rgb(16, 32, 36);
        c.fillPolygon({{x - h / 4, base}, {x, base - h}, {x + h / 4, base}}, col);
        c.line(x, base - h, x - h / 4, base, rgb(26, 46, 50));
    }
    // Covers rows 262 to 300. The pines' feet lie in rows 262 to 271, so the ground has to come
    // after them to hide their uneven bases.
    gradient(c, 0, 262, 501, 39, {rgb(12, 22, 26), rgb(8, 14, 18), rgb(6, 8, 12)});
    title(c, QStringLiteral("Tolvar"), 250, 26, 8);
    frame(c, 0, 0, 501, 301, pal::woodDark(), 3);
    roundCorners(c, 4);
    return c;
}

// A dark stone slab with a recessed middle where the status text sits.
Canvas statusBackground() {
    Canvas c(320, 112);
    const Ramp s = pal::slate();
    gradient(c, 0, 0, 320, 112, {rgb(58, 58, 72), rgb(46, 46, 58), rgb(38, 38, 48)});
    // faint block pattern
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 320; ++x)
            if (y % 16 == 0 || (x + (y / 16) * 24) % 48 == 0)
                c.set(x, y, mix(c.get(x, y), s.outline, 35));
    c.fillRect(24, 30, 272, 52, rgb(28, 28, 38));
    // Light and dark are handed over swapped, so this bevel runs the other way round from the
    // outer frame. Its inner outline falls on the edge of the fill above, the same rectangle that
    // statusLayout reports for the text.
    frame(c, 22, 28, 276, 56, {s.outline, s.light, s.mid, s.dark, s.highlight}, 2);
    frame(c, 0, 0, 320, 112, pal::woodDark(), 4);
    for (const QPoint& p : {QPoint(8, 8), QPoint(310, 8), QPoint(8, 102), QPoint(310, 102)})
        rivet(c, p.x(), p.y(), pal::gold());
    roundCorners(c, 4);
    return c;
}

// The side panel: a name plate, six button recesses and the vitals area.
struct PanelLayout {
    // Button places are the top-left corners of 46-pixel pictures: columns 18 to 63 and 72 to 117
    // leave 18 free on both sides of the 136. The bars start at rows 222, 250 and 278.
    static constexpr int width = 136;
    static constexpr int height = 384;
    static constexpr int buttonX[2] = {18, 72};
    static constexpr int buttonY[3] = {44, 98, 152};
    static constexpr int barY0 = 222, barStep = 28;
};

QJsonObject rect(int x, int y, int w, int h) {
    return QJsonObject{{"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

QJsonObject panelLayout() {
    // The order is row by row, two to a row: index 3, buttonTrain, lands in the second column and
    // second row, at (72, 98). The names match the picture names in paintInterface.
    const char* buttons[6] = {"buttonInventory", "buttonSpells", "buttonStats",
                              "buttonTrain",     "buttonTrade",  "buttonQuit"};
    QJsonObject buttonRects;
    for (int i = 0; i < 6; ++i)
        buttonRects[buttons[i]] =
            rect(PanelLayout::buttonX[i % 2], PanelLayout::buttonY[i / 2], 46, 46);
    QJsonObject bars;
    const char* vitals[3] = {"hp", "mp", "sp"};
    for (int i = 0; i < 3; ++i)
        bars[vitals[i]] = rect(18, PanelLayout::barY0 + i * PanelLayout::barStep, 100, 16);
    return QJsonObject{{"position", QJsonObject{{"x", 528}, {"y", 7}}},
                       {"namePlate", rect(10, 10, 116, 24)},
                       {"buttons", buttonRects},
                       {"vitalBars", bars}};
}

QJsonObject statusLayout() {
    return QJsonObject{{"text", rect(24, 30, 272, 52)}};
}

Canvas panelBackground() {
    Canvas c(PanelLayout::width, PanelLayout::height);
    const Ramp w = pal::woodDark();
    const Ramp s = pal::slate();
    gradient(c, 0, 0, c.width(), c.height(), {rgb(64, 50, 44), rgb(52, 40, 36), rgb(44, 34, 32)});
    // wood grain
    for (int y = 0; y < c.height(); y += 3)
        for (int x = (y * 7) % 11; x < c.width(); x += 17)
            c.hline(x, x + 5, y, w.dark);
    frame(c, 0, 0, c.width(), c.height(), w, 4);
    // name plate
    c.fillRect(10, 10, 116, 24, s.dark);
    frame(c, 10, 10, 116, 24, pal::gold(), 2);
    // button recesses
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            // Each recess reaches 3 pixels past its button on every side: 46 + 2 * 3 = 52. Light
            // on the right and bottom edges makes it look cut into the wood.
            const int x = PanelLayout::buttonX[col] - 3, y = PanelLayout::buttonY[row] - 3;
            c.fillRect(x, y, 52, 52, s.outline);
            c.hline(x, x + 51, y + 51, w.light);
            c.vline(x + 51, y, y + 51, w.light);
        }
    // vitals area: three bar slots
    c.fillRect(10, 210, 116, 94, s.dark);
    frame(c, 10, 210, 116, 94, pal::gold(), 2);
    const QRgb bars[3] = {rgb(120, 30, 36), rgb(30, 50, 120), rgb(36, 100, 40)};
    for (int i = 0; i < 3; ++i) {
        const int y = PanelLayout::barY0 + i * PanelLayout::barStep;
        c.fillRect(18, y, 100, 16, s.outline);
        c.fillRect(19, y + 1, 98, 14, darker(bars[i], 55));
        c.hline(19, 116, y + 1, darker(bars[i], 35));
    }
    // a crest at the foot of the panel
    const Ramp g = pal::gold();
    const Ramp crest = pal::cloth(rgb(40, 70, 160));
    c.fillPolygon({{48, 318}, {88, 318}, {88, 342}, {68, 366}, {48, 342}}, g.dark);
    c.fillPolygon({{51, 321}, {85, 321}, {85, 341}, {68, 361}, {51, 341}}, crest.mid);
    c.vline(51, 321, 341, crest.light);
    c.fillRect(62, 328, 13, 4, g.light);
    c.fillRect(66, 332, 5, 18, g.light);
    c.vline(66, 332, 349, g.highlight);
    for (const QPoint& p : {QPoint(7, 7), QPoint(127, 7), QPoint(7, 375), QPoint(127, 375)})
        rivet(c, p.x(), p.y(), g);
    roundCorners(c, 4);
    return c;
}

void bag(Canvas& c) {
    const Ramp l = pal::leather();
    c.fillEllipse(22, 28, 12, 11, l.mid);
    c.shadedEllipse(22, 28, 12, 11, l);
    c.fillPolygon({{16, 17}, {28, 17}, {31, 12}, {13, 12}}, l.mid);
    c.hline(13, 31, 12, l.light);
    c.hline(16, 28, 18, l.outline);
    c.hline(15, 29, 19, pal::gold().mid);
    c.fillRect(20, 25, 5, 5, pal::gold().mid);
    c.set(20, 25, pal::gold().highlight);
}

void book(Canvas& c) {
    const Ramp cover = pal::cloth(rgb(110, 40, 140));
    const Ramp p = pal::bone();
    c.fillRect(9, 9, 28, 28, cover.mid);
    c.fillRect(12, 34, 25, 4, p.light);
    c.hline(12, 36, 35, p.dark);
    c.vline(9, 9, 37, cover.dark);
    c.vline(10, 9, 37, cover.light);
    c.rect(13, 12, 21, 19, pal::gold().mid);
    // a star on the cover
    const Ramp g = pal::gold();
    c.vline(23, 15, 27, g.highlight);
    c.hline(17, 29, 21, g.highlight);
    c.line(19, 17, 27, 25, g.light);
    c.line(27, 17, 19, 25, g.light);
}

void statsIcon(Canvas& c) {
    const Ramp p = {rgb(110, 80, 50), rgb(196, 166, 110), rgb(226, 204, 150), rgb(242, 226, 184),
                    rgb(252, 244, 220)};
    c.fillRect(9, 10, 28, 27, p.mid);
    c.vline(9, 10, 36, p.light);
    c.vline(36, 10, 36, p.dark);
    c.fillRect(7, 8, 32, 3, p.light);
    c.fillRect(7, 35, 32, 3, p.light);
    const QRgb bars[3] = {rgb(200, 50, 50), rgb(60, 90, 210), rgb(60, 170, 70)};
    const int lens[3] = {18, 12, 22};
    for (int i = 0; i < 3; ++i) {
        c.fillRect(12, 15 + i * 7, lens[i], 4, bars[i]);
        // A bar starting at column 12 has its last pixel at 12 + len - 1, hence 11 + len.
        c.hline(12, 11 + lens[i], 15 + i * 7, lighter(bars[i], 40));
    }
}

void trainIcon(Canvas& c) {
    // a practice target with an arrow in it
    const Ramp w = pal::wood();
    c.fillCircle(23, 23, 14, rgb(230, 220, 200));
    c.fillCircle(23, 23, 11, rgb(200, 40, 40));
    c.fillCircle(23, 23, 8, rgb(230, 220, 200));
    c.fillCircle(23, 23, 5, rgb(200, 40, 40));
    c.fillCircle(23, 23, 2, pal::gold().light);
    c.line(23, 23, 37, 9, w.light);
    c.line(24, 23, 38, 9, w.dark);
    c.fillPolygon({{35, 8}, {40, 6}, {38, 11}}, pal::cloth(rgb(240, 240, 240)).mid);
}

void tradeIcon(Canvas& c) {
    // a merchant's balance
    const Ramp g = pal::gold();
    c.vline(23, 9, 35, g.mid);
    c.vline(24, 9, 35, g.dark);
    c.fillRect(17, 35, 14, 3, g.mid);
    c.hline(9, 38, 11, g.light);
    c.hline(9, 38, 12, g.dark);
    // The pans hang at 12 and 35, evenly about the post in columns 23 and 24.
    for (const int px : {12, 35}) {
        c.line(px, 12, px - 5, 24, g.dark);
        c.line(px, 12, px + 5, 24, g.dark);
        c.fillEllipse(px, 25, 7, 2, g.mid);
        c.hline(px - 6, px + 6, 24, g.highlight);
    }
    c.fillCircle(12, 21, 2, g.light);
    c.fillCircle(35, 21, 2, rgb(200, 40, 60));
}

void quitIcon(Canvas& c) {
    // an open door with an arrow pointing out
    const Ramp w = pal::woodDark();
    c.fillRect(10, 8, 20, 30, rgb(20, 16, 24));
    c.rect(9, 7, 22, 32, w.light);
    c.fillPolygon({{10, 8}, {18, 12}, {18, 41}, {10, 38}}, w.mid);
    c.vline(17, 12, 40, w.dark);
    c.set(15, 25, pal::gold().light);
    const QRgb arrow = rgb(240, 200, 60);
    c.fillRect(22, 21, 10, 4, arrow);
    c.fillPolygon({{31, 16}, {38, 23}, {31, 30}}, arrow);
    c.hline(22, 31, 21, lighter(arrow, 40));
}

// The icon painters draw on an empty canvas of the button's size and leave the outline to this
// function. Outlining there traces the picture alone, and the blit lets the background show
// wherever the canvas is empty. An icon should keep a pixel free at the edge for its outline.
Canvas button(void (*icon)(Canvas&)) {
    Canvas c(46, 46);
    const Ramp s = {rgb(30, 26, 30), rgb(76, 64, 60), rgb(104, 90, 80), rgb(134, 118, 104),
                    rgb(170, 154, 136)};
    gradient(c, 0, 0, 46, 46, {s.light, s.mid, s.dark});
    frame(c, 0, 0, 46, 46, pal::gold(), 2);
    Canvas art(46, 46);
    icon(art);
    art.outline(kInk);
    c.blit(art, 0, 0);
    roundCorners(c, 3);
    return c;
}

// The frame every styled panel and dialog is drawn in: a gold bevel around a
// dark slate field, cut as nine parts at 8 pixels from each edge.
Canvas panelFrame() {
    Canvas c(48, 48);
    const Ramp s = pal::slate();
    gradient(c, 0, 0, 48, 48, {rgb(30, 28, 42), rgb(24, 22, 34), rgb(20, 18, 28)});
    // Frame, slate line and rivets all stay within 5 pixels of the edge, inside the border of 8
    // that paintInterface reports, so each corner part holds its rivet whole.
    frame(c, 0, 0, 48, 48, pal::gold(), 3);
    c.rect(4, 4, 40, 40, s.outline);
    for (const QPoint& p : {QPoint(1, 1), QPoint(45, 1), QPoint(1, 45), QPoint(45, 45)})
        rivet(c, p.x(), p.y(), pal::gold());
    roundCorners(c, 2);
    return c;
}

// A styled push button, cut at 4 pixels; pressed, the bevel turns round.
Canvas buttonFrame(bool pressed) {
    Canvas c(32, 20);
    const Ramp w = pal::woodDark();
    if (pressed)
        gradient(c, 0, 0, 32, 20, {w.dark, w.mid});
    else
        gradient(c, 0, 0, 32, 20, {w.light, w.mid, w.dark});
    // A copy of the ramp is changed, and before frame reads it, so the same drawing code gives the
    // bevel lit from the other side.
    Ramp g = pal::gold();
    if (pressed)
        std::swap(g.light, g.dark);
    frame(c, 0, 0, 32, 20, g, 2);
    roundCorners(c, 2);
    return c;
}

// An empty button place of the side panel: the recess with nothing in it.
Canvas emptySlot() {
    // Size, frame thickness and corner radius are those of button, so either picture fits the same
    // place. Gold mixed towards the slate keeps the empty one quiet.
    Canvas c(46, 46);
    const Ramp s = pal::slate();
    gradient(c, 0, 0, 46, 46, {s.outline, s.dark, s.outline});
    Ramp dim = pal::gold();
    dim.light = mix(dim.light, s.dark, 60);
    dim.mid = mix(dim.mid, s.dark, 60);
    dim.dark = mix(dim.dark, s.dark, 60);
    frame(c, 0, 0, 46, 46, dim, 2);
    // a faint diamond where a picture would sit
    for (int i = 0; i < 8; ++i) {
        c.set(23 - i, 15 + i, s.mid);
        c.set(23 + i, 15 + i, s.mid);
        c.set(23 - i, 31 - i, s.mid);
        c.set(23 + i, 31 - i, s.mid);
    }
    roundCorners(c, 3);
    return c;
}

Canvas windowIcon() {
    // There is no background and no roundCorners here: the shield starts at (3, 2) and its outline
    // lies just around it, so the top-left pixel stays in the key colour.
    Canvas c(32, 32);
    const Ramp g = pal::gold();
    const Ramp crest = pal::cloth(rgb(40, 70, 160));
    c.fillPolygon({{3, 2}, {28, 2}, {28, 17}, {15, 30}, {3, 17}}, g.mid);
    c.fillPolygon({{6, 5}, {25, 5}, {25, 16}, {15, 26}, {6, 16}}, crest.mid);
    c.vline(6, 5, 16, crest.light);
    c.hline(3, 28, 2, g.highlight);
    c.fillRect(9, 8, 13, 3, g.light);
    c.fillRect(14, 11, 3, 12, g.light);
    c.vline(14, 11, 22, g.highlight);
    c.outline(kInk);
    return c;
}

} // namespace

std::vector<InterfacePicture> paintInterface(const AssetSet&) {
    std::vector<InterfacePicture> out;
    out.push_back({"menu", "interface/Menu.bmp", menuBackground().toImage(), {}});
    out.push_back({"status", "interface/status.bmp", statusBackground().toImage(), statusLayout()});
    out.push_back({"panel", "interface/panel.bmp", panelBackground().toImage(), panelLayout()});
    out.push_back({"buttonInventory", "interface/button_inventory.bmp", button(bag).toImage(), {}});
    out.push_back({"buttonSpells", "interface/button_spells.bmp", button(book).toImage(), {}});
    out.push_back({"buttonStats", "interface/button_stats.bmp", button(statsIcon).toImage(), {}});
    out.push_back({"buttonTrain", "interface/button_train.bmp", button(trainIcon).toImage(), {}});
    out.push_back({"buttonTrade", "interface/button_trade.bmp", button(tradeIcon).toImage(), {}});
    out.push_back({"buttonQuit", "interface/button_quit.bmp", button(quitIcon).toImage(), {}});
    out.push_back({"icon", "interface/icon.bmp", windowIcon().toImage(), {}});
    // The border values have to agree with the painters: 8 holds the lines and rivets of
    // panelFrame, 4 the three rings of buttonFrame.
    out.push_back(
        {"frame", "interface/frame.bmp", panelFrame().toImage(), QJsonObject{{"border", 8}}});
    out.push_back({"button", "interface/button.bmp", buttonFrame(false).toImage(),
                   QJsonObject{{"border", 4}}});
    out.push_back({"buttonPressed", "interface/button_pressed.bmp", buttonFrame(true).toImage(),
                   QJsonObject{{"border", 4}}});
    out.push_back({"slotEmpty", "interface/slot_empty.bmp", emptySlot().toImage(), {}});
    return out;
}

} // namespace assetgen

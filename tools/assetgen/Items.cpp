/*
 * Paints the item pictures as 32 by 32 icons and returns them numbered, named and typed.
 * paintItems holds the whole list; each entry calls a painter, often one shared by several items
 * that differ in a ramp, a colour or a kind number. A painter starts from an empty canvas, draws
 * the body, then shading and details over it, and calls outline last, so the dark line follows the
 * final shape, including openings made with the key colour. The order of the list alone decides
 * the numbers.
 */
#include "Assets.h"
#include "Canvas.h"

#include <cmath>

namespace assetgen {

namespace {

constexpr QRgb kItemInk = 0xFF141018;

// A blade laid corner to corner, its upper edge catching the light.
void diagonalBlade(Canvas& c, int x0, int y0, int x1, int y1, int width, const Ramp& r) {
    // The number of steps follows the longer axis so the line has no breaks; the two ends must
    // differ, or the loop would divide by zero. Width grows down and to the right, which gives
    // thickness to a blade that runs up to the right. Width 3 gives one pixel each of highlight,
    // mid and dark.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
        for (int w = 0; w < width; ++w) {
            const QRgb col = w == 0 ? r.highlight : (w == width - 1 ? r.dark : r.mid);
            c.set(x + w, y + w, col);
        }
    }
}

// (x, y) is one pixel down and left of the blade's start: a blade from (12, 19) takes its hilt at
// (11, 20). Callers draw it after the blade so that the guard covers the blade's foot.
void hilt(Canvas& c, int x, int y, const Ramp& guard, const Ramp& grip) {
    // crossguard across the blade, then the grip and pommel towards the corner
    c.line(x - 3, y - 3, x + 3, y + 3, guard.mid);
    c.line(x - 2, y - 3, x + 4, y + 3, guard.light);
    c.line(x - 1, y + 1, x - 4, y + 4, grip.mid);
    c.line(x, y + 1, x - 3, y + 4, grip.dark);
    c.fillRect(x - 6, y + 4, 3, 3, guard.mid);
    c.set(x - 6, y + 4, guard.highlight);
}

Canvas sword(bool longBlade) {
    Canvas c(32, 32);
    const int tip = longBlade ? 3 : 8;
    diagonalBlade(c, 12, 19, 28 - (longBlade ? 0 : 3), tip, 3, pal::steel());
    // A second light line starts one pixel right of the blade's start and broadens the bright
    // edge. It stops one column short of the tip and one row below it, (27, 4) against (28, 3) on
    // the long sword, so the point stays narrow.
    c.line(13, 19, 27 - (longBlade ? 0 : 3), tip + 1, pal::steel().light);
    hilt(c, 11, 20, pal::gold(), pal::leather());
    c.outline(kItemInk);
    return c;
}

Canvas dagger() {
    Canvas c(32, 32);
    diagonalBlade(c, 14, 17, 23, 8, 3, pal::steel());
    hilt(c, 13, 18, pal::iron(), pal::woodDark());
    c.outline(kItemInk);
    return c;
}

Canvas axe() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    const Ramp s = pal::steel();
    c.line(6, 28, 22, 8, w.mid);
    c.line(7, 28, 23, 8, w.dark);
    c.line(5, 27, 21, 7, w.light);
    c.fillPolygon({{17, 6}, {24, 3}, {29, 9}, {26, 16}, {21, 12}}, s.mid);
    c.line(24, 3, 29, 9, s.highlight);
    c.line(29, 9, 26, 16, s.light);
    // Head and back spike come after the shaft, so they cover its upper end and look fixed onto
    // it.
    c.fillPolygon({{19, 8}, {15, 5}, {14, 10}}, s.dark);
    c.outline(kItemInk);
    return c;
}

Canvas mace() {
    Canvas c(32, 32);
    const Ramp w = pal::woodDark();
    const Ramp m = pal::iron();
    c.line(6, 27, 18, 14, w.mid);
    c.line(7, 27, 19, 14, w.dark);
    c.shadedEllipse(21, 10, 6, 6, m);
    // Seven spikes stand just clear of the head. The eighth place, at the lower left, is left out
    // because the shaft enters there.
    for (const QPoint& p : {QPoint(21, 2), QPoint(28, 10), QPoint(21, 17), QPoint(14, 10),
                            QPoint(26, 5), QPoint(16, 5), QPoint(26, 15)}) {
        c.set(p.x(), p.y(), m.light);
    }
    c.outline(kItemInk);
    return c;
}

Canvas staff() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    c.line(5, 29, 22, 10, w.mid);
    c.line(6, 29, 23, 10, w.dark);
    c.line(4, 28, 21, 9, w.light);
    const Ramp gem = makeRamp(rgb(80, 170, 240));
    c.line(21, 10, 21, 4, w.mid);
    c.line(24, 11, 27, 7, w.mid);
    c.shadedEllipse(24, 7, 3, 3, gem);
    // Loose sparks, touching nothing else, so the outline gives each a dark edge of its own.
    c.set(29, 3, gem.highlight);
    c.set(19, 3, gem.light);
    c.set(29, 12, gem.light);
    c.outline(kItemInk);
    return c;
}

Canvas bow() {
    Canvas c(32, 32);
    const Ramp w = pal::woodDark();
    for (int t = 0; t <= 24; ++t) {
        // a runs from 0 to about pi, so the sine bends the bow out and back: x is 6 at t = 0, 16
        // at t = 12 and 6 again at t = 24. The string in column 6, rows 4 to 28, therefore meets
        // both ends, and the arrow in row 16 passes the middle.
        const double a = (t / 24.0) * 3.14159;
        const int x = 6 + static_cast<int>(std::lround(std::sin(a) * 10));
        const int y = 4 + t;
        c.fillRect(x, y, 2, 1, w.mid);
        c.set(x, y, w.light);
    }
    c.vline(6, 4, 28, pal::bone().light);
    c.line(6, 16, 27, 16, w.light);
    c.fillPolygon({{27, 14}, {30, 16}, {27, 18}}, pal::steel().light);
    c.set(4, 15, pal::cloth(rgb(200, 40, 40)).mid);
    c.set(4, 17, pal::cloth(rgb(200, 40, 40)).mid);
    c.outline(kItemInk);
    return c;
}

Canvas spear() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    c.line(3, 29, 23, 9, w.mid);
    c.line(4, 29, 24, 9, w.dark);
    c.fillPolygon({{22, 7}, {29, 2}, {26, 11}}, pal::steel().mid);
    c.line(22, 8, 29, 2, pal::steel().highlight);
    c.hline(20, 23, 11, pal::cloth(rgb(200, 40, 40)).mid);
    c.outline(kItemInk);
    return c;
}

Canvas bodyArmour(const Ramp& r, int pattern) {
    Canvas c(32, 32);
    c.fillPolygon({{9, 5},
                   {13, 7},
                   {18, 7},
                   {22, 5},
                   {28, 9},
                   {26, 15},
                   {23, 14},
                   {23, 28},
                   {8, 28},
                   {8, 14},
                   {5, 15},
                   {3, 9}},
                  r.mid);
    for (int y = 5; y < 29; ++y)
        for (int x = 3; x < 29; ++x) {
            // The filled shape doubles as a mask: empty pixels are skipped so the pattern keeps to
            // the garment.
            if (c.isKey(x, y))
                continue;
            // Every second pixel becomes part of a ring and the ones between keep the mid tone.
            // (10, 10) gives 5 + 10 = 15, which is odd, so light; (12, 10) gives 6 + 10 = 16, so
            // dark.
            if (pattern == 1 && (x + y) % 2 == 0)
                c.set(x, y, ((x / 2 + y) % 2) ? r.light : r.dark); // chain rings
            if (pattern == 2 && (y == 16 || y == 22))
                c.set(x, y, r.dark); // plates
        }
    c.vline(8, 14, 27, r.light);
    c.vline(23, 14, 27, r.dark);
    // Clears the neck opening back to empty. It must come before outline, which then follows its
    // edge; the centre lines below start at its tip or just under it.
    c.fillPolygon({{13, 7}, {15, 12}, {18, 7}}, kKey);
    if (pattern == 0) { // stitched leather with a belt
        c.vline(15, 13, 27, r.dark);
        c.hline(8, 23, 22, pal::woodDark().dark);
        c.set(15, 22, pal::gold().light);
        for (int y = 14; y < 27; y += 3)
            c.set(13, y, r.light);
    }
    if (pattern == 2) {
        c.line(10, 9, 13, 14, r.highlight);
        c.set(19, 10, r.highlight);
    }
    if (pattern == 3) { // robe trim
        const Ramp g = pal::gold();
        c.vline(15, 12, 27, g.mid);
        c.hline(8, 23, 27, g.mid);
    }
    c.outline(kItemInk);
    return c;
}

Canvas helmet(int kind) {
    Canvas c(32, 32);
    if (kind == 0) { // leather cap
        const Ramp r = pal::leather();
        c.shadedEllipse(16, 17, 10, 9, r);
        // A half dome: the full ellipse is drawn for its shading, then everything from row 17 down
        // is cleared before the rim goes on. The cleared box is one pixel wider than the ellipse
        // on each side so that no edge is left over.
        c.fillRect(5, 17, 23, 10, kKey);
        c.fillRect(6, 17, 21, 4, r.dark);
        c.hline(6, 26, 17, r.light);
        c.vline(16, 8, 16, r.dark);
        for (int x = 8; x < 26; x += 3)
            c.set(x, 19, r.highlight);
    } else if (kind == 1) { // iron helmet with nose and cheek guards
        const Ramp r = pal::iron();
        c.shadedEllipse(16, 15, 10, 10, r);
        c.fillRect(5, 15, 23, 12, kKey);
        c.fillRect(6, 15, 21, 3, r.light);
        c.hline(6, 26, 17, r.dark);
        // The guards hang below the rim into the part just cleared. The space between them stays
        // empty, as an opening for the face.
        c.fillRect(6, 18, 4, 8, r.mid);
        c.fillRect(23, 18, 4, 8, r.dark);
        c.fillRect(15, 18, 3, 7, r.mid);
        c.vline(15, 18, 24, r.light);
        c.set(10, 9, r.highlight);
        c.set(11, 8, r.highlight);
    } else { // wizard's hat
        const Ramp r = pal::cloth(rgb(60, 70, 170));
        c.fillEllipse(16, 24, 13, 3, r.dark);
        c.fillPolygon({{8, 23}, {14, 10}, {22, 2}, {21, 12}, {24, 23}}, r.mid);
        c.line(9, 22, 14, 11, r.light);
        c.hline(9, 23, 21, pal::gold().mid);
        c.hline(9, 23, 22, pal::gold().dark);
        c.set(17, 15, pal::gold().highlight);
        c.set(19, 10, pal::gold().light);
    }
    c.outline(kItemInk);
    return c;
}

Canvas shield(bool iron) {
    Canvas c(32, 32);
    if (!iron) {
        const Ramp w = pal::wood();
        const Ramp m = pal::iron();
        c.fillCircle(16, 16, 12, m.mid);
        c.fillCircle(16, 16, 10, w.mid);
        for (int x = 8; x < 26; x += 4)
            c.vline(x, 6, 26, w.dark);
        // Repaints everything more than 10 pixels from the centre as the rim, which also covers
        // the plank lines where they run over it. Pixels up and left of the diagonal x + y = 32
        // are lit.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!c.isKey(x, y) && (x - 16) * (x - 16) + (y - 16) * (y - 16) > 100)
                    c.set(x, y, (x + y < 32) ? m.light : m.dark);
        c.shadedEllipse(16, 16, 3, 3, m);
    } else {
        const Ramp s = pal::steel();
        const Ramp crest = pal::cloth(rgb(40, 70, 170));
        c.fillPolygon({{5, 4}, {27, 4}, {27, 16}, {16, 29}, {5, 16}}, s.mid);
        c.fillPolygon({{8, 7}, {24, 7}, {24, 16}, {16, 25}, {8, 16}}, crest.mid);
        c.vline(5, 4, 16, s.light);
        c.hline(5, 27, 4, s.highlight);
        c.line(16, 9, 16, 22, pal::gold().light);
        c.line(10, 13, 22, 13, pal::gold().light);
        c.line(8, 8, 12, 8, crest.light);
    }
    c.outline(kItemInk);
    return c;
}

Canvas potion(QRgb liquid, bool poison) {
    Canvas c(32, 32);
    const Ramp l = makeRamp(liquid);
    const QRgb glass = rgb(200, 220, 236), glassDark = rgb(120, 140, 170);
    const Ramp cork = pal::wood();
    if (!poison) {
        // a round flask
        c.fillCircle(16, 20, 9, glass);
        c.fillRect(13, 7, 6, 6, glass);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (c.isKey(x, y) || y < 16)
                    continue;
                // Row 16 is the liquid's surface and the glass above it is left alone. Less than 4
                // pixels from (13, 18) the liquid is light: (13, 20) gives 4, while (17, 18) gives
                // 16 and is mid. Right of column 20 or below row 26 it is dark.
                const int d = (x - 13) * (x - 13) + (y - 18) * (y - 18);
                c.set(x, y, d < 16 ? l.light : (x > 20 || y > 26 ? l.dark : l.mid));
            }
        c.hline(8, 24, 16, l.highlight);
        c.vline(12, 8, 12, glassDark);
        c.fillRect(12, 3, 8, 4, cork.mid);
        c.hline(12, 19, 3, cork.light);
        c.set(10, 19, 0xFFFFFFFF);
        c.set(10, 20, 0xFFFFFFFF);
        c.set(11, 18, 0xFFFFFFFF);
    } else {
        // a squat square bottle with a skull on its label
        c.fillRect(8, 12, 16, 17, glass);
        c.fillRect(13, 6, 6, 6, glass);
        // The liquid is one pixel narrower than the glass on each side and at the bottom, and
        // starts three rows lower, so a rim of glass stays visible.
        c.fillRect(9, 15, 14, 13, l.dark);
        c.fillRect(9, 15, 14, 2, l.mid);
        c.set(11, 20, l.light);
        c.set(19, 23, l.light);
        c.set(20, 18, l.mid);
        c.fillRect(12, 2, 8, 4, darker(cork.mid, 30));
        c.hline(12, 19, 2, cork.mid);
        const Ramp b = pal::bone();
        c.fillRect(13, 19, 6, 5, b.light);
        c.fillRect(14, 24, 4, 1, b.mid);
        c.set(14, 21, kItemInk);
        c.set(17, 21, kItemInk);
        c.set(15, 23, b.dark);
        c.set(16, 23, b.dark);
        c.vline(9, 13, 27, 0xFFFFFFFF);
    }
    c.outline(kItemInk);
    return c;
}

Canvas key(bool gold) {
    Canvas c(32, 32);
    const Ramp r = gold ? pal::gold() : pal::iron();
    c.fillCircle(10, 10, 6, r.mid);
    // Filling with the key colour makes a real hole: the outline then runs inside the ring as
    // well, and the background shows through.
    c.fillCircle(10, 10, 3, kKey);
    c.ellipseRing(10, 10, 6, 6, r.dark);
    c.set(7, 6, r.highlight);
    c.set(6, 7, r.light);
    diagonalBlade(c, 14, 14, 26, 26, 2, r);
    c.line(21, 23, 19, 25, r.mid);
    c.line(24, 26, 22, 28, r.mid);
    c.line(22, 24, 20, 26, r.dark);
    if (gold) {
        c.set(10, 4, rgb(220, 40, 60));
        c.set(10, 5, rgb(160, 20, 40));
    }
    c.outline(kItemInk);
    return c;
}

Canvas coins() {
    Canvas c(32, 32);
    const Ramp g = pal::gold();
    auto coin = [&](int x, int y) {
        // The dark ellipse one row lower leaves a rim below the lighter face, which keeps stacked
        // coins apart.
        c.fillEllipse(x, y + 1, 6, 3, g.dark);
        c.fillEllipse(x, y, 6, 3, g.mid);
        c.fillEllipse(x, y, 4, 2, g.light);
        c.hline(x - 2, x + 1, y - 2, g.highlight);
        c.set(x, y, g.mid);
    };
    // Coins go from the bottom up, in rows 26, 23, 20, 17 and 14, so each one covers the back of
    // the coin below it.
    for (int i = 0; i < 5; ++i)
        coin(12, 26 - i * 3);
    for (int i = 0; i < 3; ++i)
        coin(22, 27 - i * 3);
    coin(22, 12);
    c.outline(kItemInk);
    return c;
}

Canvas gem(QRgb colour) {
    Canvas c(32, 32);
    const Ramp r = makeRamp(colour);
    c.fillPolygon({{9, 12}, {13, 7}, {19, 7}, {23, 12}, {16, 25}}, r.mid);
    // The facets are laid over the whole stone and meet at row 12; what they leave uncovered keeps
    // the mid tone.
    c.fillPolygon({{9, 12}, {13, 7}, {16, 12}}, r.light);
    c.fillPolygon({{16, 12}, {23, 12}, {16, 25}}, r.dark);
    c.hline(9, 23, 12, r.light);
    c.set(13, 9, r.highlight);
    c.set(14, 9, r.highlight);
    c.outline(kItemInk);
    return c;
}

Canvas scroll(int rune) {
    Canvas c(32, 32);
    const Ramp p = {rgb(110, 80, 50), rgb(196, 166, 110), rgb(226, 204, 150), rgb(242, 226, 184),
                    rgb(252, 244, 220)};
    c.fillRect(7, 8, 18, 16, p.mid);
    c.vline(7, 8, 23, p.light);
    c.vline(24, 8, 23, p.dark);
    // rolled ends
    for (int y : {6, 23}) {
        c.fillRect(5, y, 22, 3, p.light);
        c.hline(5, 26, y + 2, p.dark);
        c.set(5, y + 1, p.dark);
        c.set(26, y + 1, p.dark);
        c.hline(6, 24, y, p.highlight);
    }
    for (int y = 10; y < 22; y += 3)
        c.hline(9, 12, y, p.dark);
    // the rune that names the spell
    const QRgb colours[] = {rgb(60, 180, 80), rgb(220, 70, 30), rgb(80, 160, 230),
                            rgb(240, 200, 40)};
    // rune must be 0 to 3, as it indexes this list unchecked. The default branch below is
    // therefore the case of 3, the lightning bolt.
    const QRgb rc = colours[rune];
    // The middle of the free part of the sheet, right of the writing in columns 9 to 12; the runes
    // stay within 6 pixels of it.
    const int x = 18, y = 15;
    switch (rune) {
    case 0:
        c.fillRect(x - 1, y - 4, 3, 9, rc);
        c.fillRect(x - 4, y - 1, 9, 3, rc);
        break;
    case 1:
        c.fillPolygon({{x - 3, y + 4}, {x - 2, y - 1}, {x, y - 5}, {x + 1, y - 1}, {x + 3, y + 4}},
                      rc);
        c.fillRect(x - 1, y + 1, 3, 3, rgb(250, 200, 60));
        break;
    case 2:
        c.vline(x, y - 5, y + 5, rc);
        c.hline(x - 5, x + 5, y, rc);
        c.line(x - 3, y - 3, x + 3, y + 3, rc);
        c.line(x - 3, y + 3, x + 3, y - 3, rc);
        break;
    default:
        c.fillPolygon({{x + 1, y - 6},
                       {x - 3, y + 1},
                       {x, y + 1},
                       {x - 2, y + 6},
                       {x + 3, y - 1},
                       {x, y - 1}},
                      rc);
        break;
    }
    // a wax seal
    c.fillCircle(9, 24, 2, rgb(180, 30, 40));
    c.set(8, 23, rgb(240, 110, 110));
    c.outline(kItemInk);
    return c;
}

} // namespace

std::vector<Picture> paintItems() {
    struct Entry {
        QString name;
        QString type;
        Canvas image;
    };
    // The place in this list becomes the item's number, so an entry put in the middle or taken out
    // renumbers all that follow: dagger is 24 although its type is that of the swords at the top.
    // New items belong at the end if the old numbers are to hold.
    const std::vector<Entry> entries = {
        {"short_sword", "weapon", sword(false)},
        {"long_sword", "weapon", sword(true)},
        {"axe", "weapon", axe()},
        {"staff", "weapon", staff()},
        {"leather_armor", "armor", bodyArmour(pal::leather(), 0)},
        {"chain_mail", "armor", bodyArmour(pal::iron(), 1)},
        {"leather_cap", "helmet", helmet(0)},
        {"iron_helmet", "helmet", helmet(1)},
        {"wooden_shield", "shield", shield(false)},
        {"iron_shield", "shield", shield(true)},
        {"red_potion", "potion_add_hp", potion(rgb(210, 40, 50), false)},
        {"blue_potion", "potion_add_mp", potion(rgb(50, 90, 220), false)},
        {"green_potion", "potion_add_sp", potion(rgb(60, 180, 70), false)},
        {"poison_red", "potion_sub_hp", potion(rgb(150, 20, 40), true)},
        {"poison_blue", "potion_sub_mp", potion(rgb(40, 40, 150), true)},
        {"poison_green", "potion_sub_sp", potion(rgb(70, 120, 30), true)},
        {"iron_key", "key", key(false)},
        {"gold_key", "key", key(true)},
        {"gold_coins", "currency", coins()},
        {"scroll_heal", "spell", scroll(0)},
        {"scroll_fire", "spell", scroll(1)},
        {"scroll_ice", "spell", scroll(2)},
        {"scroll_lightning", "spell", scroll(3)},
        {"dagger", "weapon", dagger()},
        {"mace", "weapon", mace()},
        {"bow", "weapon", bow()},
        {"spear", "weapon", spear()},
        {"plate_armor", "armor", bodyArmour(pal::steel(), 2)},
        {"mage_robe", "armor", bodyArmour(pal::cloth(rgb(60, 70, 170)), 3)},
        {"wizard_hat", "helmet", helmet(2)},
        {"ruby", "currency", gem(rgb(210, 30, 60))},
        {"emerald", "currency", gem(rgb(40, 180, 90))},
    };
    std::vector<Picture> out;
    // Numbers start at 1, so the short sword is 1 and the emerald 32.
    int n = 1;
    for (const Entry& e : entries) {
        Picture p;
        p.number = n++;
        p.name = e.name;
        p.type = e.type;
        p.image = e.image.toImage();
        out.push_back(p);
    }
    return out;
}

} // namespace assetgen

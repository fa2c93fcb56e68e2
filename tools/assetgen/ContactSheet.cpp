/*
 * Lays out the contents of an AssetSet on one tall picture so a person can judge the art by eye.
 * contactSheet works from top to bottom: y holds the top of the next section, x the next place in
 * a row, and a section must push y past its tallest picture or the next one draws over it. The
 * tile sheets, sprites, items, spells and interface pictures go through scaledForView, while the
 * sample maps are built from tiles by name in sampleScene. The canvas has a fixed height and is
 * cut to the used part at the end.
 */
#include "Assets.h"
#include "Canvas.h"
#include "PixelFont.h"

#include <algorithm>
#include <map>

namespace assetgen {

namespace {

constexpr int kWidth = 1640;
constexpr QRgb kBack = 0xFF2A2A30;
constexpr QRgb kLabel = 0xFFE8E0C8;
constexpr QRgb kDim = 0xFF9090A0;

// Key-coloured pixels are shown as a checkerboard so that masked art reads
// as it will in the game.
Canvas scaledForView(const QImage& image, int scale) {
    const Canvas src(image);
    Canvas out(src.width() * scale, src.height() * scale, kBack);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            QRgb c = src.get(x / scale, y / scale);
            // The squares are 8 pixels of the enlarged picture, so they look the same size at
            // scale 1 and 2.
            if (c == kKey)
                c = ((x / 8 + y / 8) % 2) ? 0xFF505058 : 0xFF44444C;
            out.set(x, y, c);
        }
    return out;
}

// Points into the caller's set, so the result lasts only as long as that set is unchanged; null
// when no sheet has the number.
const TileSheet* sheet(const AssetSet& a, int number) {
    for (const TileSheet& s : a.tileSheets)
        if (s.number == number)
            return &s;
    return nullptr;
}

// Unused slots have empty names, so an empty name would match the first of them; sampleScene
// filters empty names out before asking.
int tileIndex(const TileSheet& s, const QString& name) {
    for (size_t i = 0; i < s.tiles.size(); ++i)
        if (s.tiles[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void drawTile(Canvas& c, const TileSheet& s, const QString& name, int x, int y) {
    const int i = tileIndex(s, name);
    if (i < 0)
        return;
    // Index 9 on a sheet of 7 columns is column 2, row 1, so the tile is cut out at (64, 32). The
    // masked blit lets the layers below show through key pixels.
    c.blit(Canvas(s.image).copy((i % kSheetColumns) * kTile, (i / kSheetColumns) * kTile, kTile,
                                kTile),
           x, y, true);
}

// Someone standing on a sample map: a sprite frame, or a spell frame over it.
struct Actor {
    QString sprite;
    // In tiles, not pixels.
    int x, y;
    int frame;
    QString spell;
    int spellFrame;
};

const Picture* byName(const std::vector<Picture>& list, const QString& name) {
    for (const Picture& p : list)
        if (p.name == name)
            return &p;
    return nullptr;
}

// A few rooms of each theme laid out as a map would be, to judge how the
// tiles join, with people and monsters drawn between the mask and fringe
// layers as the game draws them.
Canvas sampleScene(const AssetSet& a, int number, const std::vector<QString>& rows,
                   const std::map<QChar, std::vector<QString>>& legend, bool animPhase,
                   const std::vector<Actor>& actors) {
    const TileSheet* s = sheet(a, number);
    // The first row sets the width, so the list must not be empty and no later row may be shorter,
    // as rows[y][x] is read up to that width.
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    Canvas c(w * kTile, h * kTile, kNearBlack);
    if (!s)
        return c;
    // Each pass covers the whole map with one layer: 0 ground, 1 mask, 2 fringe. Actors are drawn
    // just before pass 2 places its tiles, so roofs and tree crowns cover them while doors and
    // bushes lie underneath.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2) {
            for (const Actor& actor : actors) {
                // Actors stand 4 pixels above their tile's top: y = 3 gives 92 instead of 96. On
                // row 0 that would be -4, so it is held at 0.
                const int px = actor.x * kTile, py = std::max(0, actor.y * kTile - 4);
                if (const Picture* p = byName(a.sprites, actor.sprite))
                    c.blit(Canvas(p->image).copy(actor.frame * kTile, 0, kTile, kTile), px, py);
                if (const Picture* p = byName(a.spells, actor.spell))
                    c.blit(Canvas(p->image).copy(actor.spellFrame * kTile, 0, kTile, kTile), px,
                           py);
            }
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto it = legend.find(rows[y][x]);
                if (it == legend.end())
                    continue;
                const std::vector<QString>& layers = it->second; // ground, mask, fringe
                // Legend entries may stop early or leave a layer empty: {"grass", "",
                // "tree_crown"} has no mask tile, and {"path"} is ground only.
                if (pass < static_cast<int>(layers.size()) && !layers[pass].isEmpty()) {
                    QString name = layers[pass];
                    // Phase 2 swaps a mask tile for its _anim partner when the sheet has one;
                    // other tiles keep their normal name, so they look the same in both phases.
                    if (pass == 1 && animPhase && tileIndex(*s, name + "_anim") >= 0)
                        name += "_anim";
                    drawTile(c, *s, name, x * kTile, y * kTile);
                }
            }
    }
    return c;
}

void label(Canvas& c, int x, int y, const QString& text, QRgb colour = kLabel, int scale = 2) {
    drawText(c, x, y, text, colour, scale);
}

} // namespace

QImage contactSheet(const AssetSet& a) {
    // Drawing below this height is clipped, so raise it when the sections need more room.
    Canvas c(kWidth, 4200, kBack);
    int y = 16;
    label(c, 16, y, QStringLiteral("Tolvar art - every generated family"), kLabel, 3);
    y += 40;

    // tile sheets at double size, with indices
    int x = 16;
    int rowBottom = y;
    for (const TileSheet& s : a.tileSheets) {
        label(c, x, y, QStringLiteral("tiles%1.bmp  %2").arg(s.number).arg(s.theme));
        const Canvas big = scaledForView(s.image, 2);
        // Unmasked, since scaledForView has already turned key pixels into the checkerboard.
        c.blit(big, x, y + 20, false);
        for (size_t i = 0; i < s.tiles.size(); ++i) {
            // 64 is a 32-pixel tile at double size. Tile 9 is column 2, row 1, so its number goes
            // 128 right and 64 down from the sheet's corner.
            const int tx = x + static_cast<int>(i % kSheetColumns) * 64;
            const int ty = y + 20 + static_cast<int>(i / kSheetColumns) * 64;
            drawText(c, tx + 1, ty + 1, QString::number(i), kNearBlack);
            drawText(c, tx, ty, QString::number(i), 0xFFFFFFFF);
        }
        rowBottom = std::max(rowBottom, y + 20 + big.height());
        x += big.width() + 40;
    }
    y = rowBottom + 24;

    // sample maps, both animation phases side by side for the first
    const std::map<QChar, std::vector<QString>> outdoorLegend = {
        {'.', {"grass"}},
        {',', {"grass2"}},
        {'*', {"grass_flowers"}},
        {'p', {"path"}},
        {'n', {"path", "path_edge_n"}},
        {'s', {"path", "path_edge_s"}},
        {'w', {"grass", "water"}},
        {'b', {"grass", "bush"}},
        {'r', {"grass", "rock"}},
        {'f', {"grass", "flowers"}},
        {'F', {"grass", "fence"}},
        {'T', {"grass", "tree_trunk"}},
        {'t', {"grass", "", "tree_crown"}},
        {'P', {"grass", "pine_trunk"}},
        {'q', {"grass", "", "pine_crown"}},
        {'c', {"grass", "cave_entrance"}},
        {'g', {"grass", "tall_grass"}},
        {'S', {"sand"}},
        {'B', {"bridge"}},
        {'l', {"grass", "water", "lily_pad"}},
        {'m', {"grass", "mushrooms"}},
        {'u', {"grass", "stump"}},
        {'h', {"wheat"}},
        {'H', {"grass", "hay_bale"}}};
    // One letter per tile and one string per map row, top to bottom. Crowns sit one row above
    // their trunks: t and q at the start of the first row belong to T and P in the second.
    const std::vector<QString> outdoor = {"tq.,.t..q..Sww", "TPb..T.fPc.Sww", ",..*..nnnnnSlw",
                                          "pppppppppppBBB", "..ssssssssssww", ".F.FF.gg.r.Sww",
                                          "hhhh..*.u.mSlw", "hhhhH,.t..,Sww"};
    // Letters count within one legend only: B is a bridge outdoors, a brick wall here and bars in
    // the dungeon. Roof entries leave the mask empty and use the fringe, so the roof is drawn over
    // the brick wall and over people.
    const std::map<QChar, std::vector<QString>> townLegend = {
        {'.', {"cobblestone"}},
        {'g', {"grass"}},
        {'R', {"brick_wall", "", "roof"}},
        {'E', {"brick_wall", "", "roof_edge"}},
        {'K', {"brick_wall", "", "roof_peak"}},
        {'C', {"brick_wall", "", "chimney"}},
        {'B', {"brick_wall"}},
        {'d', {"brick_wall", "door"}},
        {'k', {"brick_wall", "keydoor_closed"}},
        {'o', {"brick_wall", "keydoor_open"}},
        {'W', {"brick_wall", "window"}},
        {'V', {"brick_wall", "window_flowers"}},
        {'s', {"grass", "sign"}},
        {'w', {"cobblestone", "well"}},
        {'f', {"wood_floor"}},
        {'c', {"wood_floor", "counter"}},
        {'b', {"cobblestone", "barrel"}},
        {'x', {"cobblestone", "crate"}},
        {'l', {"cobblestone", "lamp_post"}},
        {'F', {"cobblestone", "fountain"}},
        {'m', {"cobblestone", "market_stall"}},
        {'D', {"wood_wall"}},
        {'t', {"wood_floor", "table"}},
        {'h', {"wood_floor", "chair"}},
        {'e', {"wood_floor", "bed"}},
        {'S', {"wood_floor", "bookshelf"}},
        {'r', {"carpet"}},
        {'p', {"path"}},
        {'n', {"cobblestone", "banner"}},
        {'y', {"brick_wall", "", "roof_blue"}}};
    const std::vector<QString> town = {"KKKCKKg.DDDDDD", "RRRRRRg.DSffeD", "EEEEEEg.DfrrfD",
                                       "BWdBVBs.DthrcD", "...l....DDkDDD", ".b.x..F...w...",
                                       "pppppppppppppp", "gg.m.m.n.l..gg"};
    const std::map<QChar, std::vector<QString>> dungeonLegend = {
        {'.', {"stone_floor"}},
        {',', {"stone_floor2"}},
        {'#', {"stone_wall"}},
        {'T', {"wall_top"}},
        {'u', {"stone_floor", "stairs_up"}},
        {'d', {"stone_floor", "stairs_down"}},
        {'c', {"stone_floor", "chest"}},
        {'C', {"stone_floor", "chest_open"}},
        {'t', {"stone_wall", "torch"}},
        {'L', {"stone_floor", "lava"}},
        {'k', {"stone_wall", "keydoor_closed"}},
        {'o', {"stone_wall", "keydoor_open"}},
        {'p', {"stone_floor", "pillar"}},
        {'b', {"stone_floor", "bones"}},
        {'s', {"stone_floor", "skull"}},
        {'w', {"stone_floor", "", "cobweb"}},
        {'g', {"stone_floor", "grate"}},
        {'r', {"stone_floor", "rubble"}},
        {'S', {"stone_floor", "statue"}},
        {'D', {"dark_floor"}},
        {'m', {"moss_floor"}},
        {'z', {"stone_floor", "brazier"}},
        {'B', {"stone_floor", "bars"}},
        {'A', {"stone_floor", "altar"}},
        {'P', {"stone_floor", "puddle"}},
        {'x', {"stone_floor", "barrel"}},
        {'y', {"stone_floor", "crystal"}},
        {'R', {"stone_floor", "rune_circle"}}};
    const std::vector<QString> dungeon = {"TTTTTTTTTTTTTT", "#t##k###t##o#t", "w..,.p...,..Sw",
                                          "u.c.LLL.b..r.d", "..m..LL.P.R...", ".p..z.D,.s..p.",
                                          "BBBB..,.y.x.Ac", "TTTTTTTTTTTTTT"};

    x = 16;
    int sceneBottom = y;
    // Holds pointers so the maps and legends are not copied; they point at the locals above and
    // stay valid only inside this function.
    struct SceneDef {
        int number;
        const std::vector<QString>* rows;
        const std::map<QChar, std::vector<QString>>* legend;
        QString title;
        std::vector<Actor> actors;
    };
    // frame 3 is facing down at rest, 9 facing right, 5 striking downwards
    const SceneDef scenes[] = {{1,
                                &outdoor,
                                &outdoorLegend,
                                "outdoors sample",
                                {{"warrior", 4, 3, 9, "", 0},
                                 {"wolf", 8, 5, 6, "", 0},
                                 {"slime", 11, 6, 3, "", 0},
                                 {"rogue", 7, 1, 3, "", 0},
                                 {"mage", 3, 6, 5, "heal", 2}}},
                               {2,
                                &town,
                                &townLegend,
                                "town sample",
                                {{"townswoman", 2, 5, 3, "", 0},
                                 {"guard", 7, 4, 3, "", 0},
                                 {"shopkeeper", 11, 3, 3, "", 0},
                                 {"townsman", 5, 6, 9, "", 0}}},
                               {3,
                                &dungeon,
                                &dungeonLegend,
                                "dungeon sample",
                                {{"skeleton", 9, 4, 3, "fire", 5},
                                 {"bat", 6, 2, 4, "", 0},
                                 {"warrior_blue", 4, 5, 9, "", 0},
                                 {"mage_violet", 12, 5, 6, "lightning", 1}}}};
    // Each map is 14 tiles wide, so the three start 448 + 40 = 488 pixels apart, at 16, 504 and
    // 992.
    for (const SceneDef& s : scenes) {
        label(c, x, y, s.title);
        const Canvas scene = sampleScene(a, s.number, *s.rows, *s.legend, false, s.actors);
        c.blit(scene, x, y + 20, false);
        sceneBottom = std::max(sceneBottom, y + 20 + scene.height());
        x += scene.width() + 40;
    }
    y = sceneBottom + 24;
    label(c, 16, y, QStringLiteral("animation phase 2"), kDim);
    y += 20;
    x = 16;
    for (const SceneDef& s : scenes) {
        const Canvas scene = sampleScene(a, s.number, *s.rows, *s.legend, true, s.actors);
        c.blit(scene, x, y, false);
        x += scene.width() + 40;
    }
    // Clears the second row of maps, which starts 44 below sceneBottom and is 8 tiles high. The 8
    // is the row count of the sample maps and must be changed along with them.
    y = sceneBottom + 24 + 20 + 8 * kTile + 24;

    // sprites, two columns at double size
    label(c, 16, y, QStringLiteral("sprites (up, down, left, right; step 0, step 1, attack)"));
    y += 22;
    for (size_t i = 0; i < a.sprites.size(); ++i) {
        const int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        // A strip of 12 frames is 768 pixels wide at double size and fits the 810-pixel column.
        // The 84-pixel row holds 10 pixels for the label, 64 of art and a gap.
        const int sx = 16 + col * 810, sy = y + row * 84;
        label(c, sx, sy, QStringLiteral("%1 %2").arg(a.sprites[i].number).arg(a.sprites[i].name),
              kDim, 1);
        c.blit(scaledForView(a.sprites[i].image, 2), sx, sy + 10, false);
    }
    // Adding 1 rounds up so that a half-filled last row still gets its height: 5 sprites make (5 +
    // 1) / 2 = 3 rows. Items and spells round up the same way.
    y += static_cast<int>((a.sprites.size() + 1) / 2) * 84 + 16;

    // items at double size in a grid
    label(c, 16, y, QStringLiteral("items"));
    y += 22;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const int col = static_cast<int>(i % 14), row = static_cast<int>(i / 14);
        // 14 columns of 114 pixels, starting at 16, end at 1612, inside the 1640-pixel sheet. Name
        // and type go below the 64-pixel picture, at 68 and 78.
        const int sx = 16 + col * 114, sy = y + row * 96;
        c.blit(scaledForView(a.items[i].image, 2), sx, sy, false);
        label(c, sx, sy + 68, QStringLiteral("%1 %2").arg(a.items[i].number).arg(a.items[i].name),
              kDim, 1);
        label(c, sx, sy + 78, a.items[i].type, 0xFF707080, 1);
    }
    y += static_cast<int>((a.items.size() + 13) / 14) * 96 + 8;

    // spell strips
    label(c, 16, y, QStringLiteral("spells"));
    y += 22;
    for (size_t i = 0; i < a.spells.size(); ++i) {
        const int col = static_cast<int>(i % 3), row = static_cast<int>(i / 3);
        const int sx = 16 + col * 540, sy = y + row * 84;
        label(c, sx, sy,
              QStringLiteral("%1 %2 (%3 frames)")
                  .arg(a.spells[i].number)
                  .arg(a.spells[i].name)
                  .arg(a.spells[i].frames()),
              kDim, 1);
        c.blit(scaledForView(a.spells[i].image, 2), sx, sy + 10, false);
    }
    y += static_cast<int>((a.spells.size() + 2) / 3) * 84 + 16;

    // interface pictures at their own size
    label(c, 16, y, QStringLiteral("interface and editor cursor"));
    y += 22;
    x = 16;
    int ifaceBottom = y;
    for (const InterfacePicture& p : a.interface) {
        const Canvas pic = scaledForView(p.image, p.image.width() <= 64 ? 2 : 1);
        // Starts a new row when the picture would pass the right margin. ifaceBottom is the lowest
        // edge so far, so the new row clears even the tallest picture above it.
        if (x + pic.width() > kWidth - 16) {
            x = 16;
            y = ifaceBottom + 16;
        }
        // Cuts off the folder. With no slash, indexOf gives -1 and mid(0) keeps the whole name.
        label(c, x, y, p.file.mid(p.file.indexOf('/') + 1), kDim, 1);
        c.blit(pic, x, y + 10, false);
        ifaceBottom = std::max(ifaceBottom, y + 10 + pic.height());
        x += std::max(pic.width(), textWidth(p.file) - 50) + 24;
    }
    const Canvas cur = scaledForView(a.cursor, 2);
    label(c, x, y, QStringLiteral("misc.bmp"), kDim, 1);
    c.blit(cur, x, y + 10, false);
    y = ifaceBottom + 16;

    label(c, 16, y, QStringLiteral("music"));
    y += 22;
    for (const MusicPiece& m : a.music) {
        label(c, 16, y,
              QStringLiteral("%1  %2  %3  %4 s")
                  .arg(m.file, m.mood, m.title)
                  .arg(QString::number(m.seconds, 'f', 1)),
              kDim, 2);
        y += 20;
    }
    y += 16;
    // min keeps the cut inside the canvas, as copying past the bottom would add black rows.
    return c.image().copy(0, 0, kWidth, std::min(y, c.height()));
}

} // namespace assetgen

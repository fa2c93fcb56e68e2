/*
 * Turns a small world drawn as text into map records and puts them into a World. Each plan holds
 * rows of characters and a legend that gives a character its tile layers and type, with warps,
 * NPCs and items listed beside the drawing. The tiles are laid first; warps, key doors and items
 * are then written over them, so a later step sees what the earlier ones left. Tiles, items and
 * NPCs are given by name and become numbers through AssetManifest and GameContent. Building stops
 * at the first plan that fails, and maps stored before it stay in the world.
 */
#include "WorldBuilder.h"

#include <QHash>

namespace tolvar::server {

namespace {

// How one character of a map drawing becomes a tile.
struct TileLook {
    // The legends fill these fields by position, so a nullptr holds the place of an unused layer
    // when a later field is needed.
    const char* ground;
    const char* mask = nullptr;
    const char* anim = nullptr;
    const char* fringe = nullptr;
    int type = TILE_TYPE_WALKABLE;
};

struct Warp {
    int x, y; // the warp tile
    int map;  // where it leads
    // These go into Data2 and Data3 of the warp tile, after the map in Data1. The plans aim them
    // at a tile near the warp back, not on it.
    int toX, toY;
};

// The place in a plan's list decides the map slot, so reordering the entries moves NPCs to other
// slots.
struct NpcPlacement {
    const char* npc;
    int x, y, dir;
};

// An item tile: the item lies there from the start and comes back a while
// after it is taken.
struct ItemPlacement {
    int x, y;
    const char* item;
    int amount; // currency only
};

// worldPlans() fills this by position, so moving a field here changes what the values in every
// plan mean. A new field fits at the end with a default, like the last two.
struct MapPlan {
    int number;
    const char* name;
    int sheet;
    int music;
    int moral;
    int shop;
    // The maps reached over each edge, 0 for none. A link leads one way only: the neighbour needs
    // its own entry to lead back, as the town's right and the fields' left do.
    int up, down, left, right;
    // Read as rows[y][x], with row 0 at the top. A missing string is null and counts as an empty
    // row, which buildMap() refuses as 0 wide.
    const char* rows[MAP_HEIGHT];
    // A character has a meaning only within its plan: 'o' is a barrel in town, a rock in the
    // forest and a rune circle in the crypt.
    QHash<char, TileLook> legend;
    QList<Warp> warps;
    QList<NpcPlacement> npcs;
    bool treeCrowns = false; // a tree trunk carries its crown on the tile above
    QList<ItemPlacement> items = {};
};

// A null name stands for an unused layer and gives 0 without asking the manifest. Other names are
// looked up in the plan's own sheet.
int16_t tileIndex(const AssetManifest& assets, int sheet, const char* name) {
    return name ? int16_t(assets.tile(sheet, QString::fromLatin1(name))) : int16_t(0);
}

// Works on a local map and writes spawns and out only after every check has passed, so a failure
// leaves both as the caller had them. error must point to a string, as it is written without a
// test.
bool buildMap(const MapPlan& plan, const AssetManifest& assets, const GameContent& content,
              int revision, MapRecord* out, std::array<NpcSpawn, MAX_MAP_NPCS>* spawns,
              QString* error) {
    MapRecord map;
    map.Name.set(QString::fromLatin1(plan.name));
    map.Revision = revision;
    map.Moral = uint8_t(plan.moral);
    map.TileSet = int16_t(plan.sheet);
    map.Up = int16_t(plan.up);
    map.Down = int16_t(plan.down);
    map.Left = int16_t(plan.left);
    map.Right = int16_t(plan.right);
    map.Music = uint8_t(plan.music);
    // Every map gets the new character's starting place as its boot point, whatever its own number
    // is.
    map.BootMap = START_MAP;
    map.BootX = START_X;
    map.BootY = START_Y;
    map.Shop = uint8_t(plan.shop);
    for (int y = 0; y < MAP_HEIGHT; ++y) {
        // The width is checked before a character is read, because the loop below takes MAP_WIDTH
        // characters from the row.
        const QByteArray row(plan.rows[y]);
        if (row.size() != MAP_WIDTH) {
            *error =
                QStringLiteral("map %1 row %2 is %3 wide").arg(plan.number).arg(y).arg(row.size());
            return false;
        }
        for (int x = 0; x < MAP_WIDTH; ++x) {
            // A character missing from the legend ends the build with the map and the character in
            // the message, rather than being laid as some default tile.
            auto it = plan.legend.constFind(row.at(x));
            if (it == plan.legend.cend()) {
                *error = QStringLiteral("map %1: no tile for '%2'").arg(plan.number).arg(row.at(x));
                return false;
            }
            // The legend gives only the layers and the type; Data1 to Data3 are filled by the
            // passes below.
            TileRecord& t = map.Tile(x, y);
            t.Ground = tileIndex(assets, plan.sheet, it->ground);
            t.Mask = tileIndex(assets, plan.sheet, it->mask);
            t.Anim = tileIndex(assets, plan.sheet, it->anim);
            t.Fringe = tileIndex(assets, plan.sheet, it->fringe);
            t.Type = uint8_t(it->type);
        }
    }
    if (plan.treeCrowns) {
        const int16_t trunk = tileIndex(assets, plan.sheet, "tree_trunk");
        const int16_t crown = tileIndex(assets, plan.sheet, "tree_crown");
        // An index of 0 would equal the Mask of every tile with an empty mask layer, so the pine
        // branch below runs only for a non-zero index.
        const int16_t pineTrunk = tileIndex(assets, plan.sheet, "pine_trunk");
        const int16_t pineCrown = tileIndex(assets, plan.sheet, "pine_crown");
        for (int x = 0; x < MAP_WIDTH; ++x) {
            // Starts at row 1, since row 0 has no tile above it. The forest's pine at 4, 2 puts
            // its crown on the Fringe of 4, 1, replacing what the legend set there; that tile's
            // Type is left alone, so the grass under the crown stays walkable.
            for (int y = 1; y < MAP_HEIGHT; ++y) {
                if (map.Tile(x, y).Mask == trunk)
                    map.Tile(x, y - 1).Fringe = crown;
                else if (pineTrunk != 0 && map.Tile(x, y).Mask == pineTrunk)
                    map.Tile(x, y - 1).Fringe = pineCrown;
            }
        }
    }
    // The warp type replaces whatever the legend gave. The town door at 11, 2 is drawn as a
    // blocked 'D' and becomes enterable here, while the same 'D' at 3, 2 has no warp and stays
    // blocked.
    for (const Warp& w : plan.warps) {
        TileRecord& t = map.Tile(w.x, w.y);
        t.Type = TILE_TYPE_WARP;
        t.Data1 = int16_t(w.map);
        t.Data2 = int16_t(w.toX);
        t.Data3 = int16_t(w.toY);
    }
    // Key doors hold the number of the item that opens them; handleUseItem() compares it with the
    // item used.
    const int16_t key = int16_t(content.itemNumber(QStringLiteral("Iron Key")));
    for (int x = 0; x < MAP_WIDTH; ++x)
        for (int y = 0; y < MAP_HEIGHT; ++y)
            if (map.Tile(x, y).Type == TILE_TYPE_KEY)
                map.Tile(x, y).Data1 = key; // the key stays with its owner: data2 0
    for (const ItemPlacement& p : plan.items) {
        TileRecord& t = map.Tile(p.x, p.y);
        // This runs after the warps and doors are set, so an item on one of those is refused as
        // well as one on a wall. Two items on the same tile also fail, because the first has
        // already changed the type to TILE_TYPE_ITEM.
        if (t.Type != TILE_TYPE_WALKABLE) {
            *error = QStringLiteral("map %1: item tile %2,%3 is not walkable")
                         .arg(plan.number)
                         .arg(p.x)
                         .arg(p.y);
            return false;
        }
        t.Type = TILE_TYPE_ITEM;
        t.Data1 = int16_t(content.itemNumber(QString::fromLatin1(p.item)));
        t.Data2 = int16_t(p.amount);
    }
    *spawns = {};
    // Entries beyond MAX_MAP_NPCS are dropped without an error.
    for (int k = 0; k < plan.npcs.size() && k < MAX_MAP_NPCS; ++k) {
        const NpcPlacement& p = plan.npcs[k];
        // Npc counts slots from 1 and spawns from 0. The Shopkeeper, first in the town's list,
        // goes to Npc[1] and its point 4, 8 to spawns[0].
        map.Npc[k + 1] = uint8_t(content.npcNumber(QString::fromLatin1(p.npc)));
        (*spawns)[k] = {p.x, p.y, p.dir};
    }
    *out = map;
    return true;
}

// The map drawings read best one row per line.
// clang-format off
QList<MapPlan> worldPlans() {
    const TileLook blockedWall{"brick_wall", nullptr, nullptr, nullptr, TILE_TYPE_BLOCKED};
    // The shop floor at 3 to 5, 8 is shut in by blocked roof, wall and counter tiles, so the
    // Shopkeeper placed there cannot be reached on foot.
    MapPlan town{MAP_TOWN, "Tolvar Town", /* sheet */ 2, /* music */ 1, MAP_MORAL_SAFE, /* shop */ 1,
                 /* up, down, left, right */ 0, 0, 0, MAP_FIELDS,
                 {"gggggggggggggggg",
                  "gRRRRRgggRRRRRgg",
                  "gBNDnBg.gBnDNBgg",
                  "g.o...l..l..x.gg",
                  "g...............",
                  "g.....gWg.......",
                  "g...............",
                  "g.rrrrr.........",
                  "gpwfffw..l.....g",
                  "g.wCCCwo.......g",
                  "g......x.......g",
                  "gggggggggggggggg"},
                 {{'g', {"grass"}},
                  {'.', {"cobblestone"}},
                  {'R', {"brick_wall", nullptr, nullptr, "roof", TILE_TYPE_BLOCKED}},
                  {'B', blockedWall},
                  {'D', {"brick_wall", "door", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'N', {"brick_wall", "window", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'n', {"brick_wall", "window_flowers", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'l', {"cobblestone", "lamp_post", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'o', {"cobblestone", "barrel", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'x', {"cobblestone", "crate", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'p', {"grass", "pot_plant", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'W', {"cobblestone", "well", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'S', {"cobblestone", "sign", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'r', {"wood_wall", nullptr, nullptr, "roof", TILE_TYPE_BLOCKED}},
                  {'w', {"wood_wall", nullptr, nullptr, nullptr, TILE_TYPE_BLOCKED}},
                  {'f', {"wood_floor"}},
                  {'C', {"wood_floor", "counter", nullptr, nullptr, TILE_TYPE_BLOCKED}}},
                 {{11, 2, MAP_SMITHY, 7, 10}}, // the right-hand house is the smithy
                 {{"Shopkeeper", 4, 8, DIR_DOWN},
                  {"Town Guard", 14, 5, DIR_LEFT},
                  {"Town Guide", 11, 7, DIR_DOWN},
                  {"Townswoman", 3, 4, DIR_RIGHT},
                  {"Signpost", 13, 8, DIR_DOWN}}};

    // Shared by the fields and the forest. 'T' and 'P' put only the trunk in the mask layer, where
    // the crown pass looks for it. 'C' stays walkable, so the cave can carry a warp.
    const QHash<char, TileLook> outdoors = {
        {'g', {"grass"}},
        {'h', {"grass2"}},
        {'v', {"grass_flowers"}},
        {'.', {"path"}},
        {'s', {"sand"}},
        {'~', {"sand", "water", "water_anim", nullptr, TILE_TYPE_BLOCKED}},
        {'b', {"grass", "bush", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'o', {"grass", "rock", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'F', {"grass", "flowers"}},
        {'#', {"grass", "fence", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'T', {"grass", "tree_trunk", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'C', {"grass", "cave_entrance"}},
        {'P', {"grass", "pine_trunk", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'t', {"grass", "tall_grass"}},
        {'u', {"grass", "stump", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'L', {"grass", "log", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'m', {"grass", "mushrooms"}},
        {'r', {"grass", nullptr, nullptr, "reeds"}},
        {'w', {"wheat"}},
        {'H', {"wheat", "hay_bale", nullptr, nullptr, TILE_TYPE_BLOCKED}},
    };
    // The gaps in the hedge line up with the neighbours: 7 and 8 in the top row meet the gap at
    // the forest's bottom, and rows 4 to 7 on the left meet the cobblestones at the town's right
    // edge.
    MapPlan fields{MAP_FIELDS, "Green Fields", /* sheet */ 1, /* music */ 2, MAP_MORAL_NONE, /* shop */ 0,
                   /* up, down, left, right */ MAP_FOREST, 0, MAP_TOWN, 0,
                   {"bbbbbbb..bbbbbbb",
                    "bghgvgg..ggFgghb",
                    "bgg~~~g..gghgttb",
                    "bg~~~~r..gvggFgb",
                    "........ggggoggb",
                    "gvgghgg.gggggggb",
                    "ggghgg....gghggb",
                    "..........ggvggb",
                    "bg#####gggggoggb",
                    "bgFwwwwgggFgHggb",
                    "bgwwwwwmgguLFggb",
                    "bbbbbbbbbbbbbbbb"},
                   outdoors,
                   {},
                   {{"Slime", 11, 5, DIR_DOWN}, {"Rat", 4, 9, DIR_LEFT}, {"Slime", 13, 9, DIR_UP},
                    {"Field Sign", 1, 5, DIR_DOWN}}};

    // The warp lies on the cave entrance 'C' at 8, 1. The last value turns on treeCrowns, which no
    // other plan does.
    MapPlan forest{MAP_FOREST, "Whispering Forest", /* sheet */ 1, /* music */ 3, MAP_MORAL_NONE, /* shop */ 0,
                   /* up, down, left, right */ 0, MAP_FIELDS, 0, 0,
                   {"TTTTTTTTTTTTTTTT",
                    "TTgggoooCooogggT",
                    "TgmgPgg...gTgmgT",
                    "TgTgggg.gggggPgT",
                    "TggggPg.gTgggggT",
                    "TgvgggT..ggPgvgT",
                    "TTgggggg.ggggmgT",
                    "TgmgPggg.gggTggT",
                    "TgTgggg..ggggggT",
                    "TggggTg.ugPgvgTT",
                    "TTgmgg...ggggTTT",
                    "TTTTTTT..TTTTTTT"},
                   outdoors,
                   {{8, 1, MAP_DUNGEON, 2, 2}},
                   {{"Wolf", 3, 6, DIR_RIGHT}, {"Goblin", 12, 8, DIR_LEFT}, {"Wolf", 10, 4, DIR_DOWN},
                    {"Forest Sign", 7, 2, DIR_DOWN}},
                   true};

    // Shared by the dungeon and the crypt. 'K' is drawn closed and gets its key number in
    // buildMap(); the stairs are plain walkable tiles until the warp list changes them.
    const QHash<char, TileLook> dungeonTiles = {
        {'#', {"stone_wall", nullptr, nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'.', {"stone_floor"}},
        {'U', {"stone_floor", "stairs_up"}},
        {'D', {"stone_floor", "stairs_down"}},
        {'K', {"stone_floor", "keydoor_closed", nullptr, nullptr, TILE_TYPE_KEY}},
        {'c', {"stone_floor", "chest", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'t', {"stone_wall", "torch", "torch_anim", nullptr, TILE_TYPE_BLOCKED}},
        {'L', {"stone_floor", "lava", "lava_anim", nullptr, TILE_TYPE_BLOCKED}},
        {'I', {"stone_floor", "pillar", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'x', {"stone_floor", "bones"}},
        {'s', {"stone_floor", "skull"}},
        {'w', {"stone_floor", nullptr, nullptr, "cobweb"}},
        {'S', {"stone_floor", "statue", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'A', {"stone_floor", "altar", nullptr, nullptr, TILE_TYPE_BLOCKED}},
        {'o', {"stone_floor", "rune_circle"}},
    };
    // No edge leads anywhere, so warps are the way in and out. The forest warp arrives at 2, 2 in
    // a walled room whose one opening is the key door at 5, 4, which cuts it off from the stairs
    // down at 13, 5.
    MapPlan dungeon{MAP_DUNGEON, "Old Dungeon", /* sheet */ 3, /* music */ 4, MAP_MORAL_NONE, /* shop */ 0,
                    /* up, down, left, right */ 0, 0, 0, 0,
                    {"################",
                     "#U..w#t####t####",
                     "#....#w.......c#",
                     "#.x..#..LL..x..#",
                     "#....K..LL..##.#",
                     "#....#......#D.#",
                     "#t..s#.I...I...#",
                     "######...c.....#",
                     "#w....#........#",
                     "#..c..#..LLL..x#",
                     "#....I.........#",
                     "################"},
                    dungeonTiles,
                    {{1, 1, MAP_FOREST, 8, 2}, {13, 5, MAP_CRYPT, 2, 2}},
                    {{"Bat", 10, 8, DIR_DOWN}, {"Skeleton", 11, 3, DIR_LEFT}}};

    // The wall in column 7 is open at rows 5 and 10. The way back arrives at 13, 6 in the dungeon,
    // just below the stairs that lead here.
    MapPlan crypt{MAP_CRYPT, "Crypt", /* sheet */ 3, /* music */ 5, MAP_MORAL_NONE, /* shop */ 0,
                  /* up, down, left, right */ 0, 0, 0, 0,
                  {"################",
                   "#U....w#...A...#",
                   "#......#..c.c..#",
                   "#..t...#S.....S#",
                   "#.x....#...L...#",
                   "#.........o....#",
                   "#....s.#...L...#",
                   "####.###S.....S#",
                   "#w.....#..c.c..#",
                   "#.LL...#.......#",
                   "#.LL.x.........#",
                   "################"},
                  dungeonTiles,
                  {{1, 1, MAP_DUNGEON, 13, 6}},
                  {{"Skeleton", 10, 5, DIR_DOWN}, {"Skeleton", 5, 9, DIR_UP}, {"Goblin", 12, 10, DIR_LEFT}}};

    // The doorway is two tiles wide, so it needs two warps; both lead to the tile in front of the
    // smithy's door in town.
    MapPlan smithy{MAP_SMITHY, "Smithy", /* sheet */ 2, /* music */ 1, MAP_MORAL_SAFE, /* shop */ 2,
                   /* up, down, left, right */ 0, 0, 0, 0,
                   {"wwwwwwwwwwwwwwww",
                    "wffffffffffffffw",
                    "wfaffffffffffafw",
                    "wffffffffffffffw",
                    "wfffCCCCCCCCfffw",
                    "wffffffffffffffw",
                    "wffffffffffffffw",
                    "wfoffffffffffxfw",
                    "wffffffffffffffw",
                    "wffffffffffffffw",
                    "wffffffffffffffw",
                    "wwwwwwwffwwwwwww"},
                   {{'w', {"wood_wall", nullptr, nullptr, nullptr, TILE_TYPE_BLOCKED}},
                    {'f', {"wood_floor"}},
                    {'C', {"wood_floor", "counter", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                    {'a', {"wood_floor", "anvil", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                    {'o', {"wood_floor", "barrel", nullptr, nullptr, TILE_TYPE_BLOCKED}},
                    {'x', {"wood_floor", "crate", nullptr, nullptr, TILE_TYPE_BLOCKED}}},
                   {{7, 11, MAP_TOWN, 11, 3}, {8, 11, MAP_TOWN, 11, 3}},
                   {{"Smith", 7, 3, DIR_DOWN}, {"Townsman", 11, 8, DIR_UP}}};

    // clang-format on
    fields.items = {{2, 1, "Red Potion", 0}, {13, 5, "Gold", 10}, {8, 10, "Leather Cap", 0}};
    // Items must lie on tiles that are still walkable after the warps and doors are set, or
    // buildMap() fails.
    forest.items = {{1, 2, "Green Potion", 0}, {14, 8, "Wooden Shield", 0}};
    dungeon.items = {{13, 2, "Gold", 25}, {2, 8, "Long Sword", 0}, {14, 10, "Blue Potion", 0}};
    crypt.items = {{14, 1, "Iron Shield", 0}, {9, 9, "Scroll of Healing", 0}, {14, 5, "Gold", 40}};
    // clang-format off
    return {town, fields, forest, dungeon, crypt, smithy};
}
// clang-format on

} // namespace

// Returns false at the first plan that cannot be built or stored, with the reason in error.
bool buildWorld(World& world, const AssetManifest& assets, const GameContent& content,
                int firstRevision, QString* error) {
    for (const MapPlan& plan : worldPlans()) {
        MapRecord map;
        std::array<NpcSpawn, MAX_MAP_NPCS> spawns{};
        if (!buildMap(plan, assets, content, firstRevision, &map, &spawns, error))
            return false;
        // The spawn points go along with the map, since the record itself holds only the NPC
        // numbers.
        if (!world.store(plan.number, map, error, &spawns))
            return false;
    }
    return true;
}

} // namespace tolvar::server

// The generated world: links, warps, the key door, and what is stored.

#include "world/World.h"
#include "protocol/MapFile.h"
#include "world/AssetManifest.h"
#include "world/GameContent.h"
#include "world/StarterContent.h"
#include "world/WorldBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvar;
using namespace tolvar::server;

void ensureCoreApplication();

namespace {

// Builds a complete world in a temporary folder. Googletest makes a new fixture object for every
// test, so a test may replace maps, add content or write stray files without disturbing the
// others.
class BuiltWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ensureCoreApplication();
        ASSERT_TRUE(dir.isValid());
        world = std::make_unique<World>(dir.path());
        QString error;
        // The folder is still empty here: load() has to accept that, and buildWorld() then fills
        // the loaded world.
        ASSERT_TRUE(world->load(&error)) << error.toStdString();
        ASSERT_TRUE(buildWorld(*world, assets, content, 1, &error)) << error.toStdString();
    }

    // The order of these members matters. content is constructed from assets, so assets comes
    // first, and destruction runs backwards, so the world is gone before its folder is removed.
    QTemporaryDir dir;
    AssetManifest assets = AssetManifest::builtIn();
    GameContent content{assets};
    std::unique_ptr<World> world;
};

TEST_F(BuiltWorld, SixMapsWithTheirSheetsMusicAndFlags) {
    // This is an ASSERT because the lines below dereference the map pointers without checking
    // them.
    ASSERT_EQ(world->mapNumbers(), (QList<int>{1, 2, 3, 4, 5, 6}));
    const MapRecord* town = world->map(MAP_TOWN);
    EXPECT_EQ(town->TileSet, 2);
    EXPECT_EQ(town->Shop, 1);
    EXPECT_EQ(town->Moral, MAP_MORAL_SAFE);
    const MapRecord* smithy = world->map(MAP_SMITHY);
    EXPECT_EQ(smithy->Shop, 2);
    EXPECT_EQ(smithy->Moral, MAP_MORAL_SAFE);
    // On a warp tile Data1 is the destination map, and Data2 and Data3 are the column and row to
    // arrive at.
    EXPECT_EQ(town->Tile(11, 2).Type, TILE_TYPE_WARP);
    EXPECT_EQ(town->Tile(11, 2).Data1, MAP_SMITHY);
    EXPECT_EQ(world->map(MAP_FIELDS)->TileSet, 1);
    EXPECT_EQ(world->map(MAP_FOREST)->TileSet, 1);
    EXPECT_EQ(world->map(MAP_DUNGEON)->TileSet, 3);
    QList<int> music;
    for (int n : world->mapNumbers()) {
        music.append(world->map(n)->Music);
        // A freshly built map starts at revision 1; the replacement test further down counts on
        // from there.
        EXPECT_EQ(world->map(n)->Revision, 1);
        EXPECT_FALSE(world->map(n)->Name.trimmed().isEmpty());
    }
    // One piece per map in map order, with the sixth map sharing piece 1 with the first.
    EXPECT_EQ(music, (QList<int>{1, 2, 3, 4, 5, 1}));
}

TEST_F(BuiltWorld, EdgesLinkBothWaysAndOpenOnWalkableTiles) {
    for (int n : world->mapNumbers()) {
        const MapRecord* m = world->map(n);
        for (int dir : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
            // Zero means that this side has no neighbour, so there is nothing to check.
            const int next = mapNeighbour(*m, dir);
            if (next == 0)
                continue;
            ASSERT_TRUE(world->exists(next)) << n << " dir " << dir;
            // The opposite direction, since the neighbour must lead back to this map through its
            // facing edge.
            const int back = dir == DIR_UP     ? DIR_DOWN
                             : dir == DIR_DOWN ? DIR_UP
                             : dir == DIR_LEFT ? DIR_RIGHT
                                               : DIR_LEFT;
            EXPECT_EQ(mapNeighbour(*world->map(next), back), n) << n << " dir " << dir;
            // Some tile on this edge can be walked off, onto a walkable tile.
            bool open = false;
            // Upper and lower edges are walked by column, left and right edges by row. The
            // comparison relies on up and down being numbered before left and right.
            for (int i = 0; i < (dir <= DIR_DOWN ? MAP_WIDTH : MAP_HEIGHT); ++i) {
                // x and y are a tile on the edge being left; ax and ay are where the step lands,
                // on the facing edge of the neighbour. Leaving to the right from row 4 goes from
                // (MAX_MAPX, 4) to (0, 4).
                const int x = dir == DIR_LEFT ? 0 : dir == DIR_RIGHT ? MAX_MAPX : i;
                const int y = dir == DIR_UP ? 0 : dir == DIR_DOWN ? MAX_MAPY : i;
                const int ax = dir == DIR_LEFT ? MAX_MAPX : dir == DIR_RIGHT ? 0 : x;
                const int ay = dir == DIR_UP ? MAX_MAPY : dir == DIR_DOWN ? 0 : y;
                // One matching pair is enough. Both tiles must be walkable, because an opening
                // that faces a wall would link the maps without letting anyone through.
                if (m->Tile(x, y).Type == TILE_TYPE_WALKABLE &&
                    world->map(next)->Tile(ax, ay).Type == TILE_TYPE_WALKABLE)
                    open = true;
            }
            EXPECT_TRUE(open) << "map " << n << " edge " << dir;
        }
    }
}

TEST_F(BuiltWorld, WarpsLeadToWalkableTilesOfExistingMaps) {
    int warps = 0;
    for (int n : world->mapNumbers()) {
        const MapRecord* m = world->map(n);
        for (int x = 0; x < MAP_WIDTH; ++x) {
            for (int y = 0; y < MAP_HEIGHT; ++y) {
                const TileRecord& t = m->Tile(x, y);
                if (t.Type != TILE_TYPE_WARP)
                    continue;
                ++warps;
                // Both ASSERTs guard the line after them: the map has to exist and the position
                // has to lie on it before its tile can be looked up.
                ASSERT_TRUE(world->exists(t.Data1)) << n << " " << x << "," << y;
                ASSERT_TRUE(IsOnMap(t.Data2, t.Data3));
                // A walkable destination also rules out arriving on another warp.
                EXPECT_EQ(world->map(t.Data1)->Tile(t.Data2, t.Data3).Type, TILE_TYPE_WALKABLE);
            }
        }
    }
    // Without a minimum count the loops would pass on a world that has no warps at all.
    EXPECT_GE(warps, 4);
}

TEST_F(BuiltWorld, TheDungeonHasADoorForTheIronKey) {
    const MapRecord* d = world->map(MAP_DUNGEON);
    int doors = 0;
    for (int x = 0; x < MAP_WIDTH; ++x)
        for (int y = 0; y < MAP_HEIGHT; ++y)
            if (d->Tile(x, y).Type == TILE_TYPE_KEY) {
                ++doors;
                // For a key tile Data1 is the number of the item that opens it. It is looked up by
                // name, so the test still holds if the items are renumbered.
                EXPECT_EQ(d->Tile(x, y).Data1, content.itemNumber(QStringLiteral("Iron Key")));
                // Sheet 3 is the dungeon's own tile set, so the number is looked up in the sheet
                // the map is drawn with.
                EXPECT_EQ(d->Tile(x, y).Mask, assets.tile(3, QStringLiteral("keydoor_closed")));
            }
    EXPECT_EQ(doors, 1);
    // The door is of no use if the item with that name is not of the key type.
    EXPECT_EQ(content.item(content.itemNumber(QStringLiteral("Iron Key")))->Type, ITEM_TYPE_KEY);
}

TEST_F(BuiltWorld, TilesComeFromTheManifestNames) {
    const MapRecord* forest = world->map(MAP_FOREST);
    const int trunk = assets.tile(1, QStringLiteral("tree_trunk"));
    const int crown = assets.tile(1, QStringLiteral("tree_crown"));
    // A tree takes two tiles: the trunk in the Mask layer at row 5 and the crown in the Fringe
    // layer one row higher.
    ASSERT_EQ(forest->Tile(0, 5).Mask, trunk);
    EXPECT_EQ(forest->Tile(0, 4).Fringe, crown);
    EXPECT_EQ(world->map(MAP_FIELDS)->Tile(3, 2).Anim,
              assets.tile(1, QStringLiteral("water_anim")));
    EXPECT_EQ(world->map(MAP_TOWN)->Tile(1, 1).Fringe, assets.tile(2, QStringLiteral("roof")));
}

TEST_F(BuiltWorld, NpcsAndTheStartStandOnFreeTiles) {
    const MapRecord* town = world->map(START_MAP);
    EXPECT_EQ(town->Tile(START_X, START_Y).Type, TILE_TYPE_WALKABLE);
    for (int n : world->mapNumbers()) {
        int placed = 0;
        for (const MapNpc& npc : world->npcs(n)) {
            // A number of 0 marks an empty slot, whose position means nothing.
            if (npc.Num == 0)
                continue;
            ++placed;
            EXPECT_EQ(world->map(n)->Tile(npc.X, npc.Y).Type, TILE_TYPE_WALKABLE) << n;
        }
        // Counted per map, so a map whose slots are all empty fails instead of passing unchecked.
        EXPECT_GE(placed, 2) << n;
    }
}

// The NPCs of a map with their records.
QList<const NpcRecord*> NpcsOf(const World& world, const GameContent& content, int map) {
    // Empty slots and numbers without a record are left out, so the list may be shorter than the
    // slot table and its positions are not slot numbers. The records stay with content, which must
    // outlive the list.
    QList<const NpcRecord*> found;
    for (const MapNpc& npc : world.npcs(map))
        if (const NpcRecord* rec = npc.Num ? content.npc(npc.Num) : nullptr)
            found.append(rec);
    return found;
}

// A new player is told where to go: the town guide names the fields, the
// forest and the dungeon, and a signpost stands in the town, the fields and
// the forest. They speak when walked into (friendly) and keep their place
// (speed 0); a saying cut at its field's 100 characters would lose its
// final stop.
TEST_F(BuiltWorld, AGuideAndSignpostsShowTheWay) {
    const int signpost = assets.sprite(QStringLiteral("signpost"));
    // The number is used below to recognise signposts, so the lookup has to yield a real sprite
    // first.
    ASSERT_GT(signpost, 0);
    const QList<const NpcRecord*> town = NpcsOf(*world, content, MAP_TOWN);
    // guide is an iterator into the list town, which stays alive and unchanged to the end of the
    // test, so it can still be dereferenced in the loop below.
    const auto guide = std::find_if(town.begin(), town.end(), [](const NpcRecord* r) {
        return r->Name.trimmed() == QStringLiteral("Town Guide");
    });
    ASSERT_NE(guide, town.end());
    for (const char* place : {"Fields", "Forest", "Dungeon"})
        EXPECT_TRUE((*guide)->AttackSay.trimmed().contains(QLatin1String(place))) << place;
    for (int map : {MAP_TOWN, MAP_FIELDS, MAP_FOREST}) {
        int signs = 0;
        for (const NpcRecord* r : NpcsOf(*world, content, map)) {
            // Records are compared by address. This works because content hands out the same
            // record for the same number, although NpcsOf() builds a new list each time.
            if (r->Sprite != signpost && r != *guide)
                continue;
            // The guide goes through the same three checks as a signpost but is not counted as
            // one, so the town too must have exactly one sign.
            signs += r->Sprite == signpost ? 1 : 0;
            EXPECT_EQ(r->Behavior, NPC_BEHAVIOR_FRIENDLY) << r->Name.trimmed().toStdString();
            EXPECT_EQ(r->Speed, 0) << r->Name.trimmed().toStdString();
            EXPECT_TRUE(r->AttackSay.trimmed().endsWith(QLatin1Char('.')))
                << r->Name.trimmed().toStdString();
        }
        EXPECT_EQ(signs, 1) << map;
    }
}

// The shop keepers of the town and the smithy say what their shop sells,
// and the general store sells a damage spell's scroll.
TEST_F(BuiltWorld, ShopKeepersSayWhatTheySellAndFireIsForSale) {
    // This has to come before the shop lookups below. The additions go into this test's own
    // content and are not seen by other tests.
    addStarterShopsAndSpells(content, assets);
    for (int map : {MAP_TOWN, MAP_SMITHY}) {
        const ShopRecord* shop = content.shop(world->map(map)->Shop);
        ASSERT_NE(shop, nullptr) << map;
        // Collects the words a keeper might use, in lower case: the names of the goods split at
        // spaces, without short words such as "of". Offers that hand out currency are not goods,
        // and an offer without an item record is passed over.
        QStringList sold;
        for (const TradeItemRecord& offer : shop->TradeItem)
            if (const ItemRecord* item = content.item(offer.GetItem);
                item && item->Type != ITEM_TYPE_CURRENCY)
                for (const QString& word : item->Name.trimmed().toLower().split(u' '))
                    if (word.size() >= 4)
                        sold << word;
        int keepers = 0;
        for (const NpcRecord* r : NpcsOf(*world, content, map)) {
            if (r->Behavior != NPC_BEHAVIOR_SHOPKEEPER)
                continue;
            ++keepers;
            const QString say = r->AttackSay.trimmed().toLower();
            // One matching word is enough. Its last letter is dropped so that singular and plural
            // can meet: "axes" is looked for as "axe". As the words have four letters or more, at
            // least three are left to match.
            EXPECT_TRUE(std::any_of(sold.begin(), sold.end(), [&](const QString& w) {
                return say.contains(w.chopped(1));
            })) << say.toStdString();
        }
        EXPECT_EQ(keepers, 1) << map;
    }
    const ShopRecord* store = content.shop(world->map(MAP_TOWN)->Shop);
    bool damage = false;
    for (const TradeItemRecord& offer : store->TradeItem) {
        const ItemRecord* item = content.item(offer.GetItem);
        // A scroll is an item of the spell type, and its Data1 is the number of the spell. For
        // other items Data1 means something else, so the type is tested first.
        const SpellRecord* spell =
            item && item->Type == ITEM_TYPE_SPELL ? content.spell(item->Data1) : nullptr;
        damage = damage || (spell && spell->Type == SPELL_TYPE_SUBHP);
    }
    EXPECT_TRUE(damage);
}

TEST_F(BuiltWorld, StoredMapsReloadUnchanged) {
    // A second world reads the same folder without buildWorld(), so whatever it holds comes from
    // the stored files.
    World reloaded(dir.path());
    QString error;
    ASSERT_TRUE(reloaded.load(&error));
    for (int n : world->mapNumbers()) {
        EXPECT_EQ(*reloaded.map(n), *world->map(n));
        // Map records are compared as a whole above; the NPC slots are kept apart from them, so
        // their positions need a check of their own.
        for (int k = 0; k < MAX_MAP_NPCS; ++k) {
            EXPECT_EQ(reloaded.npcs(n)[k].X, world->npcs(n)[k].X);
            EXPECT_EQ(reloaded.npcs(n)[k].Y, world->npcs(n)[k].Y);
        }
        QFile file(QDir(dir.path()).filePath(QStringLiteral("maps/map%1.map").arg(n)));
        EXPECT_EQ(file.size(), MAP_FILE_SIZE);
    }
}

TEST_F(BuiltWorld, ReplacingAMapRaisesItsRevisionAndRewritesTheFile) {
    // A copy, so editing it leaves the world's own record alone until replace() is called.
    MapRecord edited = *world->map(MAP_FIELDS);
    edited.Name.set(QStringLiteral("Edited Fields"));
    edited.Revision = 77; // whatever the editor holds, the server counts on
    QString error;
    ASSERT_TRUE(world->replace(MAP_FIELDS, edited, &error));
    // The stored revision was 1 and goes up by one; the 77 in the edited copy plays no part.
    EXPECT_EQ(world->map(MAP_FIELDS)->Revision, 2);
    // The file is decoded directly, not through a World, which shows that replace() wrote to disk
    // and did not just change its memory.
    QFile file(QDir(dir.path()).filePath(QStringLiteral("maps/map2.map")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    tolvar::MapRecord stored;
    ASSERT_TRUE(tolvar::DecodeMapFile(file.readAll(), stored));
    EXPECT_EQ(stored.Revision, 2);
    EXPECT_EQ(stored.Name.trimmed(), QStringLiteral("Edited Fields"));
}

// From anywhere, on the map or off it: the nearest walkable tile in steps,
// a tie going to the lower column, then the lower row.
TEST_F(BuiltWorld, ArrivalIsTheNearestWalkableTileTiesByColumnThenRow) {
    // Roughly one tile in eleven is walkable, such as (0, 0), where the sum is 0, and (1, 5),
    // where it is 22. The rest alternate between blocked tiles and warps, so a search that took a
    // warp for free ground would give a wrong answer.
    MapRecord walls = *world->map(MAP_FIELDS);
    for (int x = 0; x < MAP_WIDTH; ++x)
        for (int y = 0; y < MAP_HEIGHT; ++y)
            walls.Tile(x, y).Type = (x * 7 + y * 3) % 11 == 0 ? TILE_TYPE_WALKABLE
                                    : (x + y) % 2 == 0        ? TILE_TYPE_BLOCKED
                                                              : TILE_TYPE_WARP;
    QString error;
    ASSERT_TRUE(world->replace(MAP_FIELDS, walls, &error)) << error.toStdString();
    // Three points far outside the map, then every tile of the map with a border of three around
    // it.
    QList<QPoint> from{{-1000, 5}, {3, 100000}, {-40, -40}};
    for (int x = -3; x < MAP_WIDTH + 3; ++x)
        for (int y = -3; y < MAP_HEIGHT + 3; ++y)
            from.append(QPoint(x, y));
    for (const QPoint p : from) {
        QPoint best;
        // Minus one stands for nothing found yet, as 0 is a real distance when the point itself is
        // walkable.
        qint64 bestSteps = -1;
        for (int x = 0; x < MAP_WIDTH; ++x) {
            for (int y = 0; y < MAP_HEIGHT; ++y) {
                // A plain search over all tiles serves as the reference. Columns run in the outer
                // loop and only a strictly shorter way replaces the best, so the first of equals
                // stays. From (2, 7) both (1, 5) and (2, 10) are three steps away, and (1, 5)
                // wins.
                const qint64 steps = std::abs(qint64(x) - p.x()) + std::abs(qint64(y) - p.y());
                if (walls.Tile(x, y).Type == TILE_TYPE_WALKABLE &&
                    (bestSteps < 0 || steps < bestSteps)) {
                    best = QPoint(x, y);
                    bestSteps = steps;
                }
            }
        }
        EXPECT_EQ(world->arrivalPoint(MAP_FIELDS, p), best) << p.x() << "," << p.y();
    }
}

TEST_F(BuiltWorld, AMisSizedMapFileIsSkipped) {
    // Number 9 is not used by the built world, so the bad file stands beside the good maps and
    // replaces none of them.
    QFile file(QDir(dir.path()).filePath(QStringLiteral("maps/map9.map")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'x'));
    // Closing writes out the buffered bytes, so the second world finds all 100 of them.
    file.close();
    World reloaded(dir.path());
    QString error;
    // A file of the wrong size does not make loading fail as a whole: its map is missing and the
    // others are there.
    ASSERT_TRUE(reloaded.load(&error));
    EXPECT_FALSE(reloaded.exists(9));
    EXPECT_TRUE(reloaded.exists(MAP_TOWN));
}

TEST(Manifest, NumbersComeFromTheFileWhenPresent) {
    ensureCoreApplication();
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("gfx"));
    QFile file(QDir(dir.path()).filePath(QStringLiteral("gfx/manifest.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The manifest names just a few entries and gives "sand" a negative index, so the checks below
    // cover both numbers taken from the file and the fallback.
    file.write(
        R"({"tilesets":[{"number":1,"tiles":[{"index":0,"name":"empty"},{"index":33,"name":"grass"},{"index":-4,"name":"sand"}]}],
                  "sprites":[{"number":9,"name":"warrior"}],
                  "items":[{"number":4,"name":"iron_key"}],
                  "spells":[{"number":2,"name":"heal"}]})");
    file.close();
    QString warning;
    const AssetManifest m = AssetManifest::load(dir.path(), &warning);
    // Gaps in a readable manifest do not count as a load problem; the missing names are listed by
    // unknownNames() instead.
    EXPECT_TRUE(warning.isEmpty());
    EXPECT_TRUE(m.fromFile());
    EXPECT_EQ(m.tile(1, QStringLiteral("grass")), 33);
    EXPECT_EQ(m.sprite(QStringLiteral("warrior")), 9);
    EXPECT_EQ(m.item(QStringLiteral("iron_key")), 4);
    EXPECT_EQ(m.spell(QStringLiteral("heal")), 2);
    // A name the file lacks falls back to the documented order.
    EXPECT_EQ(m.tile(1, QStringLiteral("path")), 4);
    EXPECT_EQ(m.tile(1, QStringLiteral("sand")), 5); // a negative index is ignored
    // Tiles are listed as sheet number, slash and name, since the same name may occur in several
    // sheets.
    EXPECT_TRUE(m.unknownNames().contains(QStringLiteral("1/path")));
}

TEST(Manifest, MissingFileFallsBackWithAWarning) {
    ensureCoreApplication();
    QTemporaryDir dir;
    QString warning;
    const AssetManifest m = AssetManifest::load(dir.path(), &warning);
    // Loading from an empty folder still gives a usable manifest. The warning and fromFile() are
    // how a caller can tell that the numbers are the built-in ones.
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_FALSE(m.fromFile());
    EXPECT_EQ(m.tile(2, QStringLiteral("cobblestone")), 1);
    EXPECT_EQ(m.tile(3, QStringLiteral("keydoor_closed")), 10);
}

} // namespace

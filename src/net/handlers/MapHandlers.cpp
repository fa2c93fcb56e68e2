#include "Handlers.h"

#include "FieldChecks.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/Senders.h"

namespace tolvar {

namespace {

// Reads one map item group of five fields starting at field `first`.
MapItemRecord ReadMapItem(FieldReader& f, int first) {
    MapItemRecord item;
    item.Num = f.U8(first);
    item.Value = f.I32(first + 1);
    item.Dur = f.I16(first + 2);
    item.X = static_cast<std::uint8_t>(fields::TileX(f, first + 3));
    item.Y = static_cast<std::uint8_t>(fields::TileY(f, first + 4));
    return item;
}

// The server sends tiles column by column; tile (x, y) starts at this field.
constexpr int MapDataTileField(int x, int y) {
    return 15 + 8 * (MAP_HEIGHT * x + y);
}
constexpr int MAP_DATA_NPC_FIELD = MapDataTileField(MAP_WIDTH, 0);

// The map's music, NPC count, name caption, trade button, tile rectangles and
// tile sheet, in the order the frame loop's own re-apply uses.
void ApplyMapSettings(GameState& state, HandlerHost& host) {
    const QString musicFile = QString::number(state.Map.Music) + QStringLiteral(".mid");
    // Counting stops at the first empty slot: NPCs listed after it are not animated.
    state.MapNpcCount = 0;
    while (state.MapNpcCount < MAX_MAP_NPCS && state.Map.Npc[state.MapNpcCount + 1] != 0)
        ++state.MapNpcCount;
    if (state.Map.Music != 0) {
        // The same music as the last map plays on undisturbed.
        if (musicFile != state.CurrentMusicFile) {
            host.StopMusic();
            host.PlayMusic(musicFile);
            state.CurrentMusicFile = musicFile;
        }
    } else {
        host.StopMusic();
        state.CurrentMusicFile = QStringLiteral("0");
    }
    host.PlaceMapNameCaption();
    host.SetTradeButtonVisible(state.Map.Shop != 0);
    host.PrecomputeTileRects();
    host.LoadTileSet(static_cast<int>(state.Map.TileSet));
}

} // namespace

bool HandleCheckForMap(HandlerContext& ctx, FieldReader& f) {
    const std::int32_t number = f.I32(1);
    const std::int32_t revision = f.I32(2);
    if (!f.ok())
        return false;
    GameState& s = ctx.state;
    // No other player counts as being on the new map until the server sends
    // that player again.
    for (int i = 1; i <= s.PlayerHighIndex && i <= MAX_PLAYERS; ++i) {
        if (!s.IsLocalPlayer(i))
            s.SetPlayerMap(i, 0);
    }
    ctx.host.ResetDoorStates();
    s.ClearMapNpcs();
    s.ClearMapItems();
    s.ClearMap();
    // A stale cached copy stays in Map until the map data replaces it.
    if (ctx.cache.HasMap(number) && ctx.cache.LoadMapCache(number, s.Map) &&
        s.Map.Revision == revision) {
        ctx.senders.SendMapCheckReply(false);
        return true;
    }
    ctx.senders.SendMapCheckReply(true);
    return true;
}

bool HandleMapData(HandlerContext& ctx, FieldReader& f) {
    const std::int32_t number = f.I32(1);
    MapRecord m;
    m.Name.set(f.Text(2));
    m.Revision = f.I32(3);
    m.Moral = f.U8(4);
    m.TileSet = f.I16(5);
    m.Up = f.I16(6);
    m.Down = f.I16(7);
    m.Left = f.I16(8);
    m.Right = f.I16(9);
    m.Music = f.U8(10);
    m.BootMap = f.I16(11);
    m.BootX = f.U8(12);
    m.BootY = f.U8(13);
    // The trade window and the map properties look the shop up by number.
    m.Shop = static_cast<std::uint8_t>(f.Index(14, 0, MAX_SHOPS));
    for (int x = 0; x <= MAX_MAPX; ++x) {
        for (int y = 0; y <= MAX_MAPY; ++y) {
            const int n = MapDataTileField(x, y);
            TileRecord& t = m.Tile(x, y);
            t.Ground = f.I16(n);
            t.Mask = f.I16(n + 1);
            t.Anim = f.I16(n + 2);
            t.Fringe = f.I16(n + 3);
            t.Type = f.U8(n + 4);
            t.Data1 = f.I16(n + 5);
            t.Data2 = f.I16(n + 6);
            t.Data3 = f.I16(n + 7);
        }
    }
    for (int k = 1; k <= MAX_MAP_NPCS; ++k)
        m.Npc[k] = f.U8(MAP_DATA_NPC_FIELD + k - 1);
    if (!f.ok())
        return false;
    GameState& s = ctx.state;
    s.Map = m;
    // The file is named by the packet's number: the record holds none. A
    // failed save leaves the map usable; the next check asks for it again.
    ctx.cache.SaveMapCache(number, s.Map);
    if (ctx.host.CurrentEditorMode() == EDITOR_MAP)
        ctx.host.CloseMapEditor();
    return true;
}

bool HandleMapItemList(HandlerContext& ctx, FieldReader& f) {
    std::array<MapItemRecord, MAX_MAP_ITEMS> items{};
    for (int k = 1; k <= MAX_MAP_ITEMS; ++k)
        items[static_cast<std::size_t>(k - 1)] = ReadMapItem(f, 5 * (k - 1) + 1);
    if (!f.ok())
        return false;
    for (int k = 1; k <= MAX_MAP_ITEMS; ++k)
        ctx.state.MapItem[k] = items[static_cast<std::size_t>(k - 1)];
    return true;
}

bool HandleMapNpcList(HandlerContext& ctx, FieldReader& f) {
    struct Placement {
        int num, x, y, dir;
    };
    std::array<Placement, MAX_MAP_NPCS> npcs{};
    for (int k = 1; k <= MAX_MAP_NPCS; ++k) {
        const int first = 4 * (k - 1) + 1;
        npcs[static_cast<std::size_t>(k - 1)] = {f.U8(first), fields::TileX(f, first + 1),
                                                 fields::TileY(f, first + 2),
                                                 fields::Dir(f, first + 3)};
    }
    if (!f.ok())
        return false;
    // Only these four fields: the rest of each instance stays as the map
    // check left it.
    for (int k = 1; k <= MAX_MAP_NPCS; ++k) {
        const Placement& p = npcs[static_cast<std::size_t>(k - 1)];
        MapNpcRecord& m = ctx.state.MapNpc[k];
        m.Num = static_cast<std::uint8_t>(p.num);
        m.X = static_cast<std::uint8_t>(p.x);
        m.Y = static_cast<std::uint8_t>(p.y);
        m.Dir = static_cast<std::uint8_t>(p.dir);
    }
    return true;
}

bool HandleMapDone(HandlerContext& ctx, FieldReader&) {
    ApplyMapSettings(ctx.state, ctx.host);
    ctx.state.MapPending = false;
    ctx.state.MovementEnabled = true;
    return true;
}

bool HandleSpawnMapItem(HandlerContext& ctx, FieldReader& f) {
    const int n = fields::MapItemIndex(f, 1);
    const MapItemRecord item = ReadMapItem(f, 2);
    if (!f.ok())
        return false;
    ctx.state.MapItem[n] = item;
    return true;
}

bool HandleMapKeyState(HandlerContext& ctx, FieldReader& f) {
    const int x = fields::TileX(f, 1);
    const int y = fields::TileY(f, 2);
    const int open = f.U8(3);
    if (!f.ok())
        return false;
    ctx.state.DoorState(x, y) = static_cast<std::uint8_t>(open);
    return true;
}

bool HandleMapKeyOpen(HandlerContext& ctx, FieldReader& f) {
    const int x = fields::TileX(f, 1);
    const int y = fields::TileY(f, 2);
    if (!f.ok())
        return false;
    ctx.state.DoorState(x, y) = 1;
    return true;
}

} // namespace tolvar

#include "Handlers.h"

#include "FieldChecks.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/Senders.h"
#include "protocol/RecordFields.h"

namespace tolvar {

namespace {

// Reads one map item group of five fields starting at field `first`.
MapItemRecord ReadMapItem(FieldReader& f, int first) {
    MapItemRecord item;
    RecordFieldReader read{f, first};
    wire::MapItemFields(item, read);
    // Positions are tile coordinates: the drawing code looks tiles up by them.
    if (!IsOnMap(item.X, item.Y))
        f.fail();
    return item;
}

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
    RecordFieldReader read{f, 2};
    wire::MapPacketFields(m, wire::Revision::With, read);
    // The rule the cache holds its own files to, so a map taken here is
    // taken back from the file.
    if (!IsPossibleMap(m))
        f.fail();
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
    // Only the list's fields change: the rest of each instance stays as the
    // map check left it.
    std::array<MapNpcRecord, MAX_MAP_NPCS> npcs{};
    RecordFieldReader read{f, 1};
    for (int k = 1; k <= MAX_MAP_NPCS; ++k) {
        MapNpcRecord& m = npcs[static_cast<std::size_t>(k - 1)];
        m = ctx.state.MapNpc[k];
        wire::MapNpcFields(m, read);
        // A facing outside the four directions would leave a mover stepping
        // for ever; positions are tile coordinates.
        if (!IsOnMap(m.X, m.Y) || m.Dir > DIR_RIGHT)
            f.fail();
    }
    if (!f.ok())
        return false;
    for (int k = 1; k <= MAX_MAP_NPCS; ++k)
        ctx.state.MapNpc[k] = npcs[static_cast<std::size_t>(k - 1)];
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

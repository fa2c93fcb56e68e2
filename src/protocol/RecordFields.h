#pragma once

#include "Records.h"

// The order in which each record's fields follow one another on the wire and
// in the map file, written once for every reader and writer. Each function
// calls `field` on the record's members in order; `R` is the record, const
// for writers. A visitor tells the widths apart by the member types
// (std::uint8_t, std::int16_t, std::int32_t, FixedText<N>, and QString for a
// text of no fixed length).

namespace tolvar::wire {

// The full item record (edit item, save item), after the item number.
template <typename R, typename F> void ItemFields(R& r, F&& field) {
    field(r.Name);
    field(r.Pic);
    field(r.Type);
    field(r.Data1);
    field(r.Data2);
    field(r.Data3);
}

// What every player learns of an item (update item), after its number.
template <typename R, typename F> void ItemSummaryFields(R& r, F&& field) {
    field(r.Name);
    field(r.Pic);
    field(r.Type);
}

template <typename R, typename F> void NpcFields(R& r, F&& field) {
    field(r.Name);
    field(r.AttackSay);
    field(r.Sprite);
    field(r.SpawnSecs);
    field(r.Behavior);
    field(r.Range);
    field(r.DropChance);
    field(r.DropItem);
    field(r.DropItemValue);
    field(r.Str);
    field(r.Def);
    field(r.Speed);
    field(r.Magi);
}

template <typename R, typename F> void NpcSummaryFields(R& r, F&& field) {
    field(r.Name);
    field(r.Sprite);
}

template <typename R, typename F> void TradeOfferFields(R& r, F&& field) {
    field(r.GiveItem);
    field(r.GiveValue);
    field(r.GetItem);
    field(r.GetValue);
}

// The full shop record (edit shop, save shop): its texts, then every offer.
template <typename R, typename F> void ShopFields(R& r, F&& field) {
    field(r.Name);
    field(r.JoinSay);
    field(r.LeaveSay);
    field(r.FixesItems);
    for (int k = 1; k <= MAX_TRADES; ++k)
        TradeOfferFields(r.TradeItem[k], field);
}

template <typename R, typename F> void ShopSummaryFields(R& r, F&& field) {
    field(r.Name);
}

template <typename R, typename F> void SpellFields(R& r, F&& field) {
    field(r.Name);
    field(r.Pic);
    field(r.MPReq);
    field(r.ClassReq);
    field(r.LevelReq);
    field(r.Type);
    field(r.Data1);
    field(r.Data2);
    field(r.Data3);
}

// The MP requirement comes before the picture here, unlike the full form.
template <typename R, typename F> void SpellSummaryFields(R& r, F&& field) {
    field(r.Name);
    field(r.MPReq);
    field(r.Pic);
}

// One class of the class lists, after the class count.
template <typename R, typename F> void ClassFields(R& r, F&& field) {
    field(r.Name);
    field(r.Hp);
    field(r.Mp);
    field(r.Sp);
    field(r.Str);
    field(r.Def);
    field(r.Speed);
    field(r.Magi);
}

// One inventory slot (inventory, inventory slot after the slot number).
template <typename R, typename F> void InventorySlotFields(R& r, F&& field) {
    field(r.Num);
    field(r.Value);
    field(r.Dur);
}

// One map item slot (map item list, spawn map item after the slot number).
template <typename R, typename F> void MapItemFields(R& r, F&& field) {
    field(r.Num);
    field(r.Value);
    field(r.Dur);
    field(r.X);
    field(r.Y);
}

// One NPC slot of the map NPC list; also spawn map NPC after the slot number.
template <typename R, typename F> void MapNpcFields(R& r, F&& field) {
    field(r.Num);
    field(r.X);
    field(r.Y);
    field(r.Dir);
}

// What everyone on the map sees of a player (player data), after the player
// index. The client reads it into its own player record.
template <typename R, typename F> void PlayerDataFields(R& r, F&& field) {
    field(r.Name);
    field(r.Sprite);
    field(r.Map);
    field(r.X);
    field(r.Y);
    field(r.Dir);
    field(r.Access);
    field(r.PK);
}

// A step (player move, NPC move), after the mover's index.
template <typename R, typename F> void StepFields(R& r, F&& field) {
    field(r.X);
    field(r.Y);
    field(r.Dir);
    field(r.MoveState);
}

// One slot of the character list; the packet holds MAX_CHARS of them.
template <typename R, typename F> void CharacterSlotFields(R& r, F&& field) {
    field(r.Name);
    field(r.ClassName);
    field(r.Level);
}

template <typename R, typename F> void TileFields(R& r, F&& field) {
    field(r.Ground);
    field(r.Mask);
    field(r.Anim);
    field(r.Fringe);
    field(r.Type);
    field(r.Data1);
    field(r.Data2);
    field(r.Data3);
}

// The map's own fields before its tiles. The map data packet and the map file
// carry the revision; the map upload does not (the server assigns it).
enum class Revision { With, Without };
template <typename R, typename F> void MapHeaderFields(R& r, Revision revision, F&& field) {
    field(r.Name);
    if (revision == Revision::With)
        field(r.Revision);
    field(r.Moral);
    field(r.TileSet);
    field(r.Up);
    field(r.Down);
    field(r.Left);
    field(r.Right);
    field(r.Music);
    field(r.BootMap);
    field(r.BootX);
    field(r.BootY);
    field(r.Shop);
}

// A whole map as the map data and map upload packets carry it: the header,
// the tiles column by column (each column top to bottom), the NPC numbers.
template <typename R, typename F> void MapPacketFields(R& r, Revision revision, F&& field) {
    MapHeaderFields(r, revision, field);
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y)
            TileFields(r.Tile(x, y), field);
    for (int n = 1; n <= MAX_MAP_NPCS; ++n)
        field(r.Npc[n]);
}

// The map file: the header with the revision, the tiles row by row (the
// column varies fastest), the NPC numbers.
template <typename R, typename F> void MapFileFields(R& r, F&& field) {
    MapHeaderFields(r, Revision::With, field);
    for (int y = 0; y <= MAX_MAPY; ++y)
        for (int x = 0; x <= MAX_MAPX; ++x)
            TileFields(r.Tile(x, y), field);
    for (int n = 1; n <= MAX_MAP_NPCS; ++n)
        field(r.Npc[n]);
}

} // namespace tolvar::wire

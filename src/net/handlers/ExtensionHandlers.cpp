// The packets beyond the original catalogue (docs/protocol-extensions.md):
// the server's offer, answered once per connection, and the packets of the
// words the client took up. Each checks every field, and the thing it names
// must be there (an NPC in its slot, a player in the game, an item on the
// map): anything else drops the packet with the state as it was.

#include "Handlers.h"

#include "data/Clock.h"
#include "data/GameState.h"
#include "net/Link.h"
#include "net/Senders.h"

#include <limits>

namespace tolvar {

namespace {

int LocalMap(const GameState& st) {
    return st.HasLocalPlayer() ? st.LocalPlayer().Map : 0;
}

bool NpcThere(const GameState& st, int slot) {
    return st.MapNpc[slot].Num != 0;
}

bool MapItemThere(const GameState& st, int slot) {
    return st.MapItem[slot].Num != 0;
}

// A player in the game on the local player's map.
bool PlayerThere(const GameState& st, int index) {
    return IsPlayerPresent(st, index) && st.Player[index].Map == LocalMap(st);
}

} // namespace

bool HandleServerFeatures(HandlerContext& ctx, FieldReader& f) {
    ExtensionState& ext = ctx.state.Ext;
    // One answer per connection: a repeated offer is not answered again.
    if (ext.Answered)
        return true;
    const int words = f.count();
    if (words > MAX_FEATURE_WORDS)
        return false;
    std::uint32_t offered = 0;
    for (int n = 1; n <= words; ++n) {
        QByteArrayView word;
        if (!f.Field(n, word))
            return false;
        if (word.size() <= MAX_FEATURE_WORD)
            offered |= FeatureOfWord(QString::fromLatin1(word.data(), word.size()));
    }
    ext.Answered = true;
    ext.Agreed = offered & CLIENT_FEATURES;
    ctx.senders.SendClientFeatures(WordsOfFeatures(ext.Agreed));
    return true;
}

bool HandleNpcHealth(HandlerContext& ctx, FieldReader& f) {
    f.expectCount(2);
    const int slot = f.Index(1, 1, MAX_MAP_NPCS);
    const int percent = f.Index(2, 0, 100);
    if (!f.ok() || !NpcThere(ctx.state, slot))
        return false;
    ctx.state.Ext.SetNpcHealth(slot, percent, LocalMap(ctx.state));
    return true;
}

bool HandlePlayerHealth(HandlerContext& ctx, FieldReader& f) {
    f.expectCount(2);
    const int index = f.Index(1, 1, MAX_PLAYERS);
    const int percent = f.Index(2, 0, 100);
    if (!f.ok() || !PlayerThere(ctx.state, index))
        return false;
    ctx.state.Ext.SetPlayerHealth(index, percent, LocalMap(ctx.state));
    return true;
}

bool HandleDamage(HandlerContext& ctx, FieldReader& f) {
    f.expectCount(3);
    const int kind = f.Index(1, DAMAGE_ON_NPC, DAMAGE_ON_PLAYER);
    const int index = f.Index(2, 1, kind == DAMAGE_ON_NPC ? MAX_MAP_NPCS : MAX_PLAYERS);
    const int amount = f.Index(3, 0, std::numeric_limits<std::int32_t>::max());
    if (!f.ok())
        return false;
    const GameState& st = ctx.state;
    if (kind == DAMAGE_ON_NPC ? !NpcThere(st, index) : !PlayerThere(st, index))
        return false;
    ctx.state.Ext.AddDamage(st, kind, index, amount, ctx.clock.Now());
    return true;
}

bool HandleTarget(HandlerContext& ctx, FieldReader& f) {
    f.expectCount(2);
    const int kind = f.Index(1, TARGET_NONE, TARGET_ITEM);
    int index = 0;
    switch (kind) {
    case TARGET_NONE:
        index = f.Index(2, 0, 0);
        break;
    case TARGET_PLAYER:
        index = f.Index(2, 1, MAX_PLAYERS);
        break;
    case TARGET_NPC:
        index = f.Index(2, 1, MAX_MAP_NPCS);
        break;
    default:
        index = f.Index(2, 1, MAX_MAP_ITEMS);
        break;
    }
    if (!f.ok())
        return false;
    const GameState& st = ctx.state;
    const bool there = kind == TARGET_NONE || (kind == TARGET_PLAYER && PlayerThere(st, index)) ||
                       (kind == TARGET_NPC && NpcThere(st, index)) ||
                       (kind == TARGET_ITEM && MapItemThere(st, index));
    if (!there)
        return false;
    ctx.state.Ext.SetTarget(kind, index, LocalMap(st));
    return true;
}

bool HandleItemDetails(HandlerContext& ctx, FieldReader& f) {
    f.expectCount(4);
    const int item = f.Index(1, 1, MAX_ITEMS);
    const int data1 = f.I16(2);
    const int data2 = f.I16(3);
    const int data3 = f.I16(4);
    if (!f.ok())
        return false;
    ctx.state.Ext.SetItemDetail(item, data1, data2, data3);
    return true;
}

ExtensionPacketHandler ExtensionHandler(const ExtensionState& ext, int number) {
    // Only the offer comes unasked; the rest only for a word taken up.
    const auto agreed = [&ext](std::uint32_t feature) {
        return ext.Answered && (ext.Agreed & feature) != 0;
    };
    switch (static_cast<ExtensionMsg>(number)) {
    case ExtensionMsg::ServerFeatures:
        return HandleServerFeatures;
    case ExtensionMsg::NpcHealth:
        return agreed(FEATURE_HEALTH) ? HandleNpcHealth : nullptr;
    case ExtensionMsg::PlayerHealth:
        return agreed(FEATURE_HEALTH) ? HandlePlayerHealth : nullptr;
    case ExtensionMsg::Damage:
        return agreed(FEATURE_DAMAGE) ? HandleDamage : nullptr;
    case ExtensionMsg::Target:
        return agreed(FEATURE_TARGET) ? HandleTarget : nullptr;
    case ExtensionMsg::ItemDetails:
        return agreed(FEATURE_ITEMDETAILS) ? HandleItemDetails : nullptr;
    default:
        return nullptr;
    }
}

} // namespace tolvar

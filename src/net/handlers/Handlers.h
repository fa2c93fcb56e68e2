#pragma once

#include "net/HandlerContext.h"
#include "protocol/FieldReader.h"

namespace tolvar {

struct ExtensionState;

// One handler per server packet. Each reads and checks every field first and
// changes nothing unless the packet is well formed; it returns false for a
// malformed packet, which the dispatcher then drops. Packets 27 to 31 share
// HandleChatText.

// Login handlers (LoginHandlers.cpp).
bool HandleAlert(HandlerContext& ctx, FieldReader& f);
bool HandleCharacterList(HandlerContext& ctx, FieldReader& f);
// Stores the local player's index. Until there is a local player, the vital, stats, worn equipment
// and position handlers return false even for well formed packets.
bool HandleLoginAccepted(HandlerContext& ctx, FieldReader& f);
bool HandleNewCharacterClasses(HandlerContext& ctx, FieldReader& f);
// Replaces the same class list as HandleNewCharacterClasses, but asks for trimmed names and does
// not call the host.
bool HandleClassList(HandlerContext& ctx, FieldReader& f);
bool HandleJoinGame(HandlerContext& ctx, FieldReader& f);
bool HandleChatText(HandlerContext& ctx, FieldReader& f);

// Player handlers (PlayerHandlers.cpp).
bool HandlePlayerInventory(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerInventorySlot(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerWornEquipment(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerHp(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerMp(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerSp(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerStats(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerData(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerMove(HandlerContext& ctx, FieldReader& f);
bool HandleNpcMove(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerDir(HandlerContext& ctx, FieldReader& f);
bool HandleNpcDir(HandlerContext& ctx, FieldReader& f);
// Places the local player on a tile and ends any step, where HandlePlayerMove starts an animated
// one for the player it names.
bool HandlePlayerPosition(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerAttack(HandlerContext& ctx, FieldReader& f);
bool HandleNpcAttack(HandlerContext& ctx, FieldReader& f);
bool HandleSpawnMapNpc(HandlerContext& ctx, FieldReader& f);
bool HandleMapNpcDead(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerLeft(HandlerContext& ctx, FieldReader& f);
bool HandleHighIndex(HandlerContext& ctx, FieldReader& f);
// A target or spell of 0, or an unknown kind, is accepted without effect; other numbers out of
// range make it return false.
bool HandleSpellAnimation(HandlerContext& ctx, FieldReader& f);

// Map handlers (MapHandlers.cpp).
bool HandleCheckForMap(HandlerContext& ctx, FieldReader& f);
bool HandleMapData(HandlerContext& ctx, FieldReader& f);
bool HandleMapItemList(HandlerContext& ctx, FieldReader& f);
bool HandleMapNpcList(HandlerContext& ctx, FieldReader& f);
// Applies music, tile set and trade button from the map in memory, so that map must be in place
// first. It then enables movement.
bool HandleMapDone(HandlerContext& ctx, FieldReader& f);
bool HandleSpawnMapItem(HandlerContext& ctx, FieldReader& f);
bool HandleMapKeyState(HandlerContext& ctx, FieldReader& f);
bool HandleMapKeyOpen(HandlerContext& ctx, FieldReader& f);

// Content handlers (ContentHandlers.cpp).
bool HandleItemEditorIndex(HandlerContext& ctx, FieldReader& f);
bool HandleUpdateItem(HandlerContext& ctx, FieldReader& f);
bool HandleEditItem(HandlerContext& ctx, FieldReader& f);
bool HandleRefreshEditorIndex(HandlerContext& ctx, FieldReader& f);
bool HandleNpcEditorIndex(HandlerContext& ctx, FieldReader& f);
bool HandleUpdateNpc(HandlerContext& ctx, FieldReader& f);
bool HandleEditNpc(HandlerContext& ctx, FieldReader& f);
bool HandleEditMap(HandlerContext& ctx, FieldReader& f);
bool HandleShopEditorIndex(HandlerContext& ctx, FieldReader& f);
// Keeps the stored fields that its short form lacks, whereas HandleEditShop replaces the whole
// record and opens the editor.
bool HandleUpdateShop(HandlerContext& ctx, FieldReader& f);
bool HandleEditShop(HandlerContext& ctx, FieldReader& f);
bool HandleSpellEditorIndex(HandlerContext& ctx, FieldReader& f);
bool HandleUpdateSpell(HandlerContext& ctx, FieldReader& f);
bool HandleEditSpell(HandlerContext& ctx, FieldReader& f);
bool HandleShopTrade(HandlerContext& ctx, FieldReader& f);
bool HandleSpellList(HandlerContext& ctx, FieldReader& f);

// The packets of the feature handshake (ExtensionHandlers.cpp), numbers 56
// to 61 (docs/protocol-extensions.md).
bool HandleServerFeatures(HandlerContext& ctx, FieldReader& f);
bool HandleNpcHealth(HandlerContext& ctx, FieldReader& f);
bool HandlePlayerHealth(HandlerContext& ctx, FieldReader& f);
bool HandleDamage(HandlerContext& ctx, FieldReader& f);
bool HandleTarget(HandlerContext& ctx, FieldReader& f);
bool HandleItemDetails(HandlerContext& ctx, FieldReader& f);
// The handler of an extension packet: the offer always, the others only
// while their word is agreed on this connection; null otherwise.
using ExtensionPacketHandler = bool (*)(HandlerContext&, FieldReader&);
ExtensionPacketHandler ExtensionHandler(const ExtensionState& ext, int number);

} // namespace tolvar

/*
 * Routes one server packet to the function that handles it. Dispatch takes the text of element 0,
 * turns it into a number by strict digit checks and uses that number to index a table fixed at
 * compile time. A number outside the table gets a second try as an extension packet, where the
 * handshake state held in the context decides whether a handler exists. The chosen handler reads
 * the fields through the same reader that gave element 0, and its bool result becomes the outcome.
 */
#include "Dispatcher.h"

#include "data/GameState.h"
#include "handlers/Handlers.h"
#include "protocol/WireText.h"

namespace tolvar {

namespace {

// The five chat numbers share one handler but keep a row each, since a row's position stands for
// its number. A new packet goes at the end, with SERVER_MSG_COUNT raised to match.
constexpr PacketRoute SERVER_PACKETS[] = {
    {ServerMsg::Alert, HandleAlert},
    {ServerMsg::CharacterList, HandleCharacterList},
    {ServerMsg::LoginAccepted, HandleLoginAccepted},
    {ServerMsg::NewCharacterClasses, HandleNewCharacterClasses},
    {ServerMsg::ClassList, HandleClassList},
    {ServerMsg::JoinGame, HandleJoinGame},
    {ServerMsg::PlayerInventory, HandlePlayerInventory},
    {ServerMsg::PlayerInventorySlot, HandlePlayerInventorySlot},
    {ServerMsg::PlayerWornEquipment, HandlePlayerWornEquipment},
    {ServerMsg::PlayerHp, HandlePlayerHp},
    {ServerMsg::PlayerMp, HandlePlayerMp},
    {ServerMsg::PlayerSp, HandlePlayerSp},
    {ServerMsg::PlayerStats, HandlePlayerStats},
    {ServerMsg::PlayerData, HandlePlayerData},
    {ServerMsg::PlayerMove, HandlePlayerMove},
    {ServerMsg::NpcMove, HandleNpcMove},
    {ServerMsg::PlayerDir, HandlePlayerDir},
    {ServerMsg::NpcDir, HandleNpcDir},
    {ServerMsg::PlayerPosition, HandlePlayerPosition},
    {ServerMsg::PlayerAttack, HandlePlayerAttack},
    {ServerMsg::NpcAttack, HandleNpcAttack},
    {ServerMsg::CheckForMap, HandleCheckForMap},
    {ServerMsg::MapData, HandleMapData},
    {ServerMsg::MapItemList, HandleMapItemList},
    {ServerMsg::MapNpcList, HandleMapNpcList},
    {ServerMsg::MapDone, HandleMapDone},
    {ServerMsg::ChatText27, HandleChatText},
    {ServerMsg::ChatText28, HandleChatText},
    {ServerMsg::ChatText29, HandleChatText},
    {ServerMsg::ChatText30, HandleChatText},
    {ServerMsg::ChatText31, HandleChatText},
    {ServerMsg::SpawnMapItem, HandleSpawnMapItem},
    {ServerMsg::ItemEditorIndex, HandleItemEditorIndex},
    {ServerMsg::UpdateItem, HandleUpdateItem},
    {ServerMsg::EditItem, HandleEditItem},
    {ServerMsg::RefreshEditorIndex, HandleRefreshEditorIndex},
    {ServerMsg::SpawnMapNpc, HandleSpawnMapNpc},
    {ServerMsg::MapNpcDead, HandleMapNpcDead},
    {ServerMsg::NpcEditorIndex, HandleNpcEditorIndex},
    {ServerMsg::UpdateNpc, HandleUpdateNpc},
    {ServerMsg::EditNpc, HandleEditNpc},
    {ServerMsg::MapKeyState, HandleMapKeyState},
    {ServerMsg::EditMap, HandleEditMap},
    {ServerMsg::ShopEditorIndex, HandleShopEditorIndex},
    {ServerMsg::UpdateShop, HandleUpdateShop},
    {ServerMsg::EditShop, HandleEditShop},
    {ServerMsg::SpellEditorIndex, HandleSpellEditorIndex},
    {ServerMsg::UpdateSpell, HandleUpdateSpell},
    {ServerMsg::EditSpell, HandleEditSpell},
    {ServerMsg::ShopTrade, HandleShopTrade},
    {ServerMsg::SpellList, HandleSpellList},
    {ServerMsg::PlayerLeft, HandlePlayerLeft},
    {ServerMsg::HighIndex, HandleHighIndex},
    {ServerMsg::SpellAnimation, HandleSpellAnimation},
    {ServerMsg::MapKeyOpen, HandleMapKeyOpen},
};

// Row k is packet k + 1: the dispatcher finds a handler by its number.
constexpr bool InNumberOrder() {
    int expected = 1;
    for (const PacketRoute& row : SERVER_PACKETS)
        if (static_cast<int>(row.number) != expected++)
            return false;
    // The loop leaves expected one past the last row, so 55 rows give 56. This catches a table
    // that is in order but too short or too long for SERVER_MSG_COUNT.
    return expected == SERVER_MSG_COUNT + 1;
}
static_assert(InNumberOrder(), "one row per server packet, in number order");

} // namespace

// The span views a constant array with static storage, so callers may keep it.
std::span<const PacketRoute> ServerPacketTable() {
    return SERVER_PACKETS;
}

// Only a reference is kept, so the context must outlive the dispatcher.
Dispatcher::Dispatcher(HandlerContext& ctx) : ctx_(ctx) {}

int Dispatcher::PacketNumber(QByteArrayView element0) {
    // The same as comparing with "1" .. "55" as text: no sign, no blanks, no
    // leading zero.
    if (element0.isEmpty() || element0.size() > 2 || element0[0] == '0')
        return 0;
    int number = 0;
    for (const char c : element0) {
        if (c < '0' || c > '9')
            return 0;
        // "42" goes 4, then 4 * 10 + 2 = 42. With at most two digits the value stays below 100 and
        // cannot overflow.
        number = number * 10 + (c - '0');
    }
    // Two digits can still name too much: "99" parses but gives 0, which keeps the table lookup in
    // Dispatch within bounds.
    return number <= SERVER_MSG_COUNT ? number : 0;
}

// The size is tested first, so both characters exist when they are read. A leading zero needs no
// check of its own: "07" gives 7, which is below the extension range and so returns 0.
int Dispatcher::ExtensionPacketNumber(QByteArrayView element0) {
    if (element0.size() != 2 || element0[0] < '0' || element0[0] > '9' || element0[1] < '0' ||
        element0[1] > '9')
        return 0;
    const int number = (element0[0] - '0') * 10 + (element0[1] - '0');
    return number >= EXTENSION_MSG_FIRST && number <= EXTENSION_MSG_LAST_SERVER ? number : 0;
}

Dispatcher::Outcome Dispatcher::Dispatch(QByteArrayView packet) {
    FieldReader reader(packet);
    const QByteArrayView element0 = reader.Element0();
    // Read once, so a handler that switches debug mode does not change whether its own packet's
    // malformed note is written.
    const bool debug = ctx_.state.PacketDebugMode;
    if (debug)
        ctx_.host.AppendDebugLine(QStringLiteral("((( Processed Packet ") +
                                  FromWireText(element0.data(), element0.size()) +
                                  QStringLiteral(" )))"));
    const int number = PacketNumber(element0);
    // Row k holds packet k + 1, hence the - 1: packet 7 is row 6. Zero must be kept out, as it
    // would index before the table.
    PacketHandler handler = number != 0 ? SERVER_PACKETS[number - 1].handler : nullptr;
    // Beyond the catalogue: the handshake's packets, each only when agreed.
    if (!handler)
        if (const int extension = ExtensionPacketNumber(element0))
            handler = ExtensionHandler(ctx_.state.Ext, extension);
    // Reached by text that is no number, by a number in neither range, and by an extension for
    // which ExtensionHandler gave null.
    if (!handler)
        return Outcome::Ignored;
    if (handler(ctx_, reader))
        return Outcome::Handled;
    if (debug)
        ctx_.host.AppendDebugLine(QStringLiteral("((( Dropped malformed packet %1 )))")
                                      .arg(FromWireText(element0.data(), element0.size())));
    return Outcome::Malformed;
}

} // namespace tolvar

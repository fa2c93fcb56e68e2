/*
 * Maps packet numbers to handler functions and supplies the dispatcher's less travelled paths:
 * debug notes and packets too long for the inline route. The constructor copies the rows into an
 * array indexed by packet number, which dispatch then calls through directly. Long packets need a
 * splitter to hold their masks, and one is kept for each nesting depth.
 */
#include "Dispatcher.h"

#include "FieldReader.h"
#include "Framing.h"
#include "data/GameState.h"
#include "data/WireText.h"
#include "handlers/Handlers.h"

namespace tolvar {

namespace {

// clang-format off
constexpr PacketRoute SERVER_PACKETS[SERVER_MSG_COUNT] = {
    {1,  HandleAlert},
    {2,  HandleCharacterList},
    {3,  HandleLoginAccepted},
    {4,  HandleNewCharacterClasses},
    {5,  HandleClassList},
    {6,  HandleJoinGame},
    {7,  HandlePlayerInventory},
    {8,  HandlePlayerInventorySlot},
    {9,  HandlePlayerWornEquipment},
    {10, HandlePlayerHp},
    {11, HandlePlayerMp},
    {12, HandlePlayerSp},
    {13, HandlePlayerStats},
    {14, HandlePlayerData},
    {15, HandlePlayerMove},
    {16, HandleNpcMove},
    {17, HandlePlayerDir},
    {18, HandleNpcDir},
    {19, HandlePlayerPosition},
    {20, HandlePlayerAttack},
    {21, HandleNpcAttack},
    {22, HandleCheckForMap},
    {23, HandleMapData},
    {24, HandleMapItemList},
    {25, HandleMapNpcList},
    {26, HandleMapDone},
    {27, HandleChatText},
    {28, HandleChatText},
    {29, HandleChatText},
    {30, HandleChatText},
    {31, HandleChatText},
    {32, HandleSpawnMapItem},
    {33, HandleItemEditorIndex},
    {34, HandleUpdateItem},
    {35, HandleEditItem},
    {36, HandleRefreshEditorIndex},
    {37, HandleSpawnMapNpc},
    {38, HandleMapNpcDead},
    {39, HandleNpcEditorIndex},
    {40, HandleUpdateNpc},
    {41, HandleEditNpc},
    {42, HandleMapKeyState},
    {43, HandleEditMap},
    {44, HandleShopEditorIndex},
    {45, HandleUpdateShop},
    {46, HandleEditShop},
    {47, HandleSpellEditorIndex},
    {48, HandleUpdateSpell},
    {49, HandleEditSpell},
    {50, HandleShopTrade},
    {51, HandleSpellList},
    {52, HandlePlayerLeft},
    {53, HandleHighIndex},
    {54, HandleSpellAnimation},
    {55, HandleMapKeyOpen},
};
// clang-format on

} // namespace

const PacketRoute* ServerPacketTable() {
    return SERVER_PACKETS;
}

// debugMode_ is bound as a reference, so switching PacketDebugMode later takes effect at once. The
// state must outlive the dispatcher.
Dispatcher::Dispatcher(HandlerContext& ctx) : ctx_(ctx), debugMode_(ctx.state.PacketDebugMode) {
    // The number in the row decides the place, not the row's order. Every number from 1 to
    // SERVER_MSG_COUNT needs a row, because dispatch calls the entry without a null test.
    for (const PacketRoute& route : SERVER_PACKETS)
        table_[route.number] = route.handler;
}

void Dispatcher::noteProcessed(QByteArrayView element0) {
    ctx_.host.AppendDebugLine(QStringLiteral("((( Processed Packet ") +
                              FromWireText(element0.data(), element0.size()) +
                              QStringLiteral(" )))"));
}

void Dispatcher::noteDropped(int number) {
    ctx_.host.AppendDebugLine(QStringLiteral("((( Dropped malformed packet %1 )))").arg(number));
}

void Dispatcher::dispatchLong(const PacketText& packet) {
    // A handler may run the event loop and with it this dispatcher again;
    // each depth keeps its own fields. A short packet needs no splitter.
    const auto level = static_cast<std::size_t>(depth_);
    // Level 0 uses splitter_, level 1 uses nested_[0], and so on. A deque is needed: growing it at
    // the back leaves references to its elements valid, and outer calls still hold theirs.
    // Splitters stay for reuse.
    if (level > 0 && level > nested_.size())
        nested_.emplace_back();
    FieldSplitter& splitter = level == 0 ? splitter_ : nested_[level - 1];
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        // The destructor lowers the depth on every way out, an exception included, so the next
        // packet finds its own level again.
        ~Depth() { --d; }
    } depth(depth_);

    FieldReader reader(packet, splitter);
    dispatch(reader);
}

} // namespace tolvar

/*
 * Maps each client packet number to the stage and access level it needs and to the room method
 * that answers it. The table is built and checked at compile time. GameServer::onPacket() gets a
 * row from findRoute(), compares stage and access itself, and then calls the row's handler, which
 * picks the room out of Rooms by the method's class.
 */
#include "Routes.h"

#include "Rooms.h"

#include <iterator>

namespace tolvar::server {

namespace {

// Declared without a body, so a handler whose signature does not match the form below fails to
// compile instead of being routed wrongly.
template <typename Member> struct RoomOf;
// Takes the class out of a member function pointer: for &Chat::handleSay, type is Chat. With that,
// on<> needs just the method, and each instance is a plain function whose address fits in a
// constexpr table.
template <typename R> struct RoomOf<void (R::*)(Session*, PacketReader&)> { using type = R; };

// A room's handler as a route's: the room is found by the handler's class.
template <auto handler> void on(Rooms& rooms, Session* s, PacketReader& r) {
    using R = typename RoomOf<decltype(handler)>::type;
    (rooms.get<R>().*handler)(s, r);
}

// Short names that keep the rows in columns. A route's stage is matched exactly, so a GAME packet
// is refused at the account stage and an ACCOUNT packet is refused in the game.
constexpr Stage PRE = Stage::Connected;
constexpr Stage ACCOUNT = Stage::Account;
constexpr Stage GAME = Stage::InGame;
// Taken from the Editors room, so the level its packets need is set in one place. The other levels
// are written in the rows: 0 lets everyone in the right stage through, and a higher number needs
// at least that access.
constexpr int EDIT = Editors::ACCESS;

// One row a packet, in packet number order: the compiler checks that
// below.
// clang-format off
constexpr Route ROUTES[] = {
    {ClientMsg::RequestClassList,    ACCOUNT, 0, on<&Accounts::handleRequestClassList>},
    {ClientMsg::CreateAccount,       PRE,     0, on<&Accounts::handleCreateAccount>},
    {ClientMsg::DeleteAccount,       PRE,     0, on<&Accounts::handleDeleteAccount>},
    {ClientMsg::Login,               PRE,     0, on<&Accounts::handleLogin>},
    {ClientMsg::CreateCharacter,     ACCOUNT, 0, on<&Accounts::handleCreateCharacter>},
    {ClientMsg::DeleteCharacter,     ACCOUNT, 0, on<&Accounts::handleDeleteCharacter>},
    {ClientMsg::UseCharacter,        ACCOUNT, 0, on<&Accounts::handleUseCharacter>},
    {ClientMsg::SayMessage,          GAME,    0, on<&Chat::handleSay>},
    {ClientMsg::EmoteMessage,        GAME,    0, on<&Chat::handleEmote>},
    {ClientMsg::BroadcastMessage,    GAME,    0, on<&Chat::handleBroadcast>},
    {ClientMsg::GlobalAdminMessage,  GAME,    2, on<&Chat::handleGlobalAdmin>},
    {ClientMsg::PrivateAdminMessage, GAME,    2, on<&Chat::handlePrivateAdmin>},
    {ClientMsg::PlayerMessage,       GAME,    0, on<&Chat::handlePlayerMessage>},
    {ClientMsg::MoveStep,            GAME,    0, on<&Movement::handleMoveStep>},
    {ClientMsg::FaceDirection,       GAME,    0, on<&Movement::handleFaceDirection>},
    {ClientMsg::UseItem,             GAME,    0, on<&Items::handleUseItem>},
    {ClientMsg::Attack,              GAME,    0, on<&Combat::handleAttack>},
    {ClientMsg::TrainStat,           GAME,    0, on<&Combat::handleTrainStat>},
    {ClientMsg::QueryPlayerInfo,     GAME,    0, on<&Chat::handleQueryPlayerInfo>},
    {ClientMsg::WarpMeTo,            GAME,    2, on<&Staff::handleWarpMeTo>},
    {ClientMsg::WarpToMe,            GAME,    2, on<&Staff::handleWarpToMe>},
    {ClientMsg::WarpToMap,           GAME,    2, on<&Staff::handleWarpToMap>},
    {ClientMsg::SetSprite,           GAME,    2, on<&Staff::handleSetSprite>},
    {ClientMsg::RequestStats,        GAME,    0, on<&Combat::handleRequestStats>},
    {ClientMsg::RequestAdjacentMap,  GAME,    0, on<&Movement::handleRequestAdjacentMap>},
    {ClientMsg::UploadMap,           GAME,    2, on<&Staff::handleUploadMap>},
    {ClientMsg::MapCheckReply,       GAME,    0, on<&Movement::handleMapCheckReply>},
    {ClientMsg::PickUpItem,          GAME,    0, on<&Items::handlePickUpItem>},
    {ClientMsg::DropItem,            GAME,    0, on<&Items::handleDropItem>},
    {ClientMsg::RespawnMap,          GAME,    2, on<&Staff::handleRespawnMap>},
    {ClientMsg::RequestMapReport,    GAME,    2, on<&Staff::handleMapReport>},
    {ClientMsg::Kick,                GAME,    1, on<&Staff::handleKick>},
    {ClientMsg::RequestBanList,      GAME,    2, on<&Staff::handleBanList>},
    {ClientMsg::DestroyBanList,      GAME,    4, on<&Staff::handleDestroyBanList>},
    {ClientMsg::Ban,                 GAME,    2, on<&Staff::handleBan>},
    {ClientMsg::RequestMapEditor,    GAME,    2, on<&Staff::handleMapEditor>},
    {ClientMsg::RequestItemEditor,   GAME, EDIT, on<&Editors::handleEditorIndex<ItemRecord>>},
    {ClientMsg::EditItem,            GAME, EDIT, on<&Editors::handleEditRecord<ItemRecord>>},
    {ClientMsg::SaveItem,            GAME, EDIT, on<&Editors::handleSaveRecord<ItemRecord>>},
    {ClientMsg::RequestNpcEditor,    GAME, EDIT, on<&Editors::handleEditorIndex<NpcRecord>>},
    {ClientMsg::EditNpc,             GAME, EDIT, on<&Editors::handleEditRecord<NpcRecord>>},
    {ClientMsg::SaveNpc,             GAME, EDIT, on<&Editors::handleSaveRecord<NpcRecord>>},
    {ClientMsg::RequestShopEditor,   GAME, EDIT, on<&Editors::handleEditorIndex<ShopRecord>>},
    {ClientMsg::EditShop,            GAME, EDIT, on<&Editors::handleEditRecord<ShopRecord>>},
    {ClientMsg::SaveShop,            GAME, EDIT, on<&Editors::handleSaveRecord<ShopRecord>>},
    {ClientMsg::RequestSpellEditor,  GAME, EDIT, on<&Editors::handleEditorIndex<SpellRecord>>},
    {ClientMsg::EditSpell,           GAME, EDIT, on<&Editors::handleEditRecord<SpellRecord>>},
    {ClientMsg::SaveSpell,           GAME, EDIT, on<&Editors::handleSaveRecord<SpellRecord>>},
    {ClientMsg::DeleteContent,       GAME, EDIT, on<&Editors::handleDeleteContent>},
    {ClientMsg::SetAccess,           GAME,    4, on<&Staff::handleSetAccess>},
    {ClientMsg::RequestOnlineList,   GAME,    0, on<&Chat::handleOnlineList>},
    {ClientMsg::SetMotd,             GAME,    2, on<&Chat::handleSetMotd>},
    {ClientMsg::RequestTrade,        GAME,    0, on<&Shops::handleRequestTrade>},
    {ClientMsg::TradeDeal,           GAME,    0, on<&Shops::handleTradeDeal>},
    {ClientMsg::FixItem,             GAME,    0, on<&Shops::handleFixItem>},
    {ClientMsg::SearchTile,          GAME,    0, on<&Combat::handleSearchTile>},
    {ClientMsg::PartyInvite,         GAME,    0, on<&Party::handlePartyInvite>},
    {ClientMsg::JoinParty,           GAME,    0, on<&Party::handleJoinParty>},
    {ClientMsg::LeaveParty,          GAME,    0, on<&Party::handleLeaveParty>},
    {ClientMsg::RequestSpellList,    GAME,    0, on<&Spells::handleRequestSpellList>},
    {ClientMsg::CastSpell,           GAME,    0, on<&Spells::handleCastSpell>},
    {ClientMsg::QuitGame,            GAME,    0, on<&Movement::handleQuitGame>},
};
// clang-format on

// Row n routes packet n + 1, so a packet found by its number is routed by
// its own row, and none is missing or twice.
constexpr bool inNumberOrder() {
    // Row 0 must hold number 1, row 1 number 2 and so on. An empty handler fails as well, since
    // onPacket() calls it without a test.
    for (std::size_t k = 0; k < std::size(ROUTES); ++k)
        if (int(ROUTES[k].number) != int(k) + 1 || !ROUTES[k].handler)
            return false;
    return true;
}
// A packet added to the enum and its count without a row here breaks the build. The size alone
// would not catch two rows swapped; the next check does.
static_assert(std::size(ROUTES) == CLIENT_MSG_COUNT, "a route for every client packet");
// findRoute() indexes by number with no search, so a row out of place would send a packet to
// another packet's handler, with that one's stage and access level.
static_assert(inNumberOrder(), "routes in packet number order");

} // namespace

// A read-only view of the whole table, which has static storage, so the span stays valid for as
// long as the program runs.
std::span<const Route> routes() {
    return ROUTES;
}

// The number comes from the client, so its range is checked before it is used as an index. Login
// is number 4 and gives ROUTES[3]; 0, negative numbers and those above CLIENT_MSG_COUNT give null,
// which onPacket() reports as an unknown packet.
const Route* findRoute(int number) {
    return number >= 1 && number <= CLIENT_MSG_COUNT ? &ROUTES[number - 1] : nullptr;
}

} // namespace tolvar::server

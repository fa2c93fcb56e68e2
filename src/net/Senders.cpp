/*
 * Turns calls from the client's features into packets for the server. A sender starts a
 * PacketWriter with the packet's number, appends the fields in wire order, and hands the finished
 * bytes to the sink, one packet at most per call. Arguments make up the fields of most packets;
 * the map and save senders instead read a record from the shared game state at the moment of the
 * call, so the state must hold the final values first. Nothing here waits for or reads a reply.
 */
#include "Senders.h"

#include "PacketSink.h"
#include "data/GameState.h"
#include "protocol/Extensions.h"
#include "protocol/PacketWriter.h"
#include "protocol/RecordFields.h"

namespace tolvar {

namespace {

using M = ClientMsg;

} // namespace

// Keeps references, not copies: the sink and the state must outlive this object, and a record
// changed after construction is sent with its new values.
Senders::Senders(PacketSink& sink, GameState& state) : sink_(sink), state_(state) {}

void Senders::SendRequestClassList() {
    sink_.SendPacket(PacketWriter(M::RequestClassList).Finish());
}

// Name and password are trimmed here in the same way as for deleting the account and logging in.
// The three must stay alike, or a password typed with a trailing space would be stored in one form
// and presented in another.
void Senders::SendCreateAccount(const QString& name, const QString& password) {
    sink_.SendPacket(
        PacketWriter(M::CreateAccount).TrimmedText(name).TrimmedText(password).Finish());
}

void Senders::SendDeleteAccount(const QString& name, const QString& password) {
    sink_.SendPacket(
        PacketWriter(M::DeleteAccount).TrimmedText(name).TrimmedText(password).Finish());
}

// Writes five fields: name, password, then major, minor and revision. The version names resolve to
// the class's own constants, which take their values from the namespace constants of the same
// names.
void Senders::SendLogin(const QString& name, const QString& password) {
    sink_.SendPacket(PacketWriter(M::Login)
                         .TrimmedText(name)
                         .TrimmedText(password)
                         .Int(VERSION_MAJOR)
                         .Int(VERSION_MINOR)
                         .Int(VERSION_REVISION)
                         .Finish());
}

void Senders::SendCreateCharacter(const QString& name, int sex, int classNum, int slot) {
    sink_.SendPacket(PacketWriter(M::CreateCharacter)
                         .TrimmedText(name)
                         .Int(sex)
                         .Int(classNum)
                         .Int(slot)
                         .Finish());
}

void Senders::SendDeleteCharacter(int slot) {
    sink_.SendPacket(PacketWriter(M::DeleteCharacter).Int(slot).Finish());
}

void Senders::SendUseCharacter(int slot) {
    sink_.SendPacket(PacketWriter(M::UseCharacter).Int(slot).Finish());
}

// Chat uses Text where the account senders use TrimmedText, and an empty message is not held back:
// the packet goes out all the same.
void Senders::SendSayMessage(const QString& message) {
    sink_.SendPacket(PacketWriter(M::SayMessage).Text(message).Finish());
}

void Senders::SendEmoteMessage(const QString& message) {
    sink_.SendPacket(PacketWriter(M::EmoteMessage).Text(message).Finish());
}

void Senders::SendBroadcastMessage(const QString& message) {
    sink_.SendPacket(PacketWriter(M::BroadcastMessage).Text(message).Finish());
}

void Senders::SendGlobalAdminMessage(const QString& message) {
    sink_.SendPacket(PacketWriter(M::GlobalAdminMessage).Text(message).Finish());
}

void Senders::SendPrivateAdminMessage(const QString& message) {
    sink_.SendPacket(PacketWriter(M::PrivateAdminMessage).Text(message).Finish());
}

// The target is field 1 and the message field 2. Both are strings, so the compiler would not
// notice if a caller swapped them.
void Senders::SendPlayerMessage(const QString& target, const QString& message) {
    sink_.SendPacket(PacketWriter(M::PlayerMessage).Text(target).Text(message).Finish());
}

// The order of the Int calls is the field order: SendMoveStep(2, 1) gives the packet number, code
// 1, 2, code 1, 1, code 2.
void Senders::SendMoveStep(int dir, int movement) {
    sink_.SendPacket(PacketWriter(M::MoveStep).Int(dir).Int(movement).Finish());
}

void Senders::SendFaceDirection(int dir) {
    sink_.SendPacket(PacketWriter(M::FaceDirection).Int(dir).Finish());
}

void Senders::SendUseItem(int slot) {
    sink_.SendPacket(PacketWriter(M::UseItem).Int(slot).Finish());
}

// A packet without fields is just its number and the closing code 2; the other senders without
// arguments or state work the same way.
void Senders::SendAttack() {
    sink_.SendPacket(PacketWriter(M::Attack).Finish());
}

void Senders::SendTrainStat(int stat) {
    sink_.SendPacket(PacketWriter(M::TrainStat).Int(stat).Finish());
}

void Senders::SendQueryPlayerInfo(const QString& name) {
    sink_.SendPacket(PacketWriter(M::QueryPlayerInfo).Text(name).Finish());
}

void Senders::SendWarpMeTo(const QString& name) {
    sink_.SendPacket(PacketWriter(M::WarpMeTo).Text(name).Finish());
}

void Senders::SendWarpToMe(const QString& name) {
    sink_.SendPacket(PacketWriter(M::WarpToMe).Text(name).Finish());
}

void Senders::SendWarpToMap(int map) {
    sink_.SendPacket(PacketWriter(M::WarpToMap).Int(map).Finish());
}

void Senders::SendSetSprite(int sprite) {
    sink_.SendPacket(PacketWriter(M::SetSprite).Int(sprite).Finish());
}

void Senders::SendRequestStats() {
    sink_.SendPacket(PacketWriter(M::RequestStats).Finish());
}

void Senders::SendRequestAdjacentMap(int dir) {
    sink_.SendPacket(PacketWriter(M::RequestAdjacentMap).Int(dir).Finish());
}

// Sends the map straight from the game state, with no copy made, so edits must already be in
// state_.Map.
void Senders::SendUploadMap() {
    // Nothing in this sender turns movement on again, so it stays off after the call until other
    // code sets the flag.
    state_.MovementEnabled = false;
    const MapRecord& map = state_.Map;
    // The writer is a named variable here because the field list appends to it through
    // RecordFieldWriter, which a single chained expression could not do. The save senders use the
    // same pattern.
    PacketWriter w(M::UploadMap);
    // The server gives the revision.
    wire::MapPacketFields(map, wire::Revision::Without, RecordFieldWriter{w});
    sink_.SendPacket(w.Finish());
}

// A reply goes out in both cases; the server tells them apart by whether a field is present, so
// "no" must not be written as a field of its own.
void Senders::SendMapCheckReply(bool needMap) {
    PacketWriter w(M::MapCheckReply);
    if (needMap)
        w.Text(QStringLiteral("y"));
    sink_.SendPacket(w.Finish());
}

// Each word becomes one field, in list order. An empty list still sends a packet, which tells the
// server that none of its offer was taken up. HandleServerFeatures makes sure there is one answer
// per connection; this sender keeps no record of having sent it.
void Senders::SendClientFeatures(const QStringList& words) {
    // Extension packets are numbered in an enum of their own, so the number is passed to the
    // writer as a plain int.
    PacketWriter w(static_cast<int>(ExtensionMsg::ClientFeatures));
    for (const QString& word : words)
        w.Text(word);
    sink_.SendPacket(w.Finish());
}

void Senders::SendPickUpItem() {
    sink_.SendPacket(PacketWriter(M::PickUpItem).Finish());
}

void Senders::SendDropItem(int slot, int amount) {
    sink_.SendPacket(PacketWriter(M::DropItem).Int(slot).Int(amount).Finish());
}

void Senders::SendRespawnMap() {
    sink_.SendPacket(PacketWriter(M::RespawnMap).Finish());
}

void Senders::SendRequestMapReport() {
    sink_.SendPacket(PacketWriter(M::RequestMapReport).Finish());
}

void Senders::SendKick(const QString& name) {
    sink_.SendPacket(PacketWriter(M::Kick).Text(name).Finish());
}

void Senders::SendRequestBanList() {
    sink_.SendPacket(PacketWriter(M::RequestBanList).Finish());
}

void Senders::SendDestroyBanList() {
    sink_.SendPacket(PacketWriter(M::DestroyBanList).Finish());
}

void Senders::SendBan(const QString& name) {
    sink_.SendPacket(PacketWriter(M::Ban).Text(name).Finish());
}

void Senders::SendRequestMapEditor() {
    sink_.SendPacket(PacketWriter(M::RequestMapEditor).Finish());
}

void Senders::SendSetAccess(const QString& name, int access) {
    sink_.SendPacket(PacketWriter(M::SetAccess).Text(name).Int(access).Finish());
}

void Senders::SendRequestOnlineList() {
    sink_.SendPacket(PacketWriter(M::RequestOnlineList).Finish());
}

void Senders::SendSetMotd(const QString& motd) {
    sink_.SendPacket(PacketWriter(M::SetMotd).Text(motd).Finish());
}

void Senders::SendRequestItemEditor() {
    sink_.SendPacket(PacketWriter(M::RequestItemEditor).Finish());
}

void Senders::SendEditItem(int number) {
    sink_.SendPacket(PacketWriter(M::EditItem).Int(number).Finish());
}

// Field 1 is the item number and the record follows from field 2, the layout HandleEditItem reads.
// Both use wire::ItemFields, so a change to that list alters what is sent and what is accepted
// together.
void Senders::SendSaveItem(int number) {
    // The number indexes the table below, so it is checked before the lookup. The edit requests
    // need no such check because they only pass the number on.
    if (!state_.Item.inRange(number))
        return;
    PacketWriter w(M::SaveItem);
    w.Int(number);
    wire::ItemFields(state_.Item[number], RecordFieldWriter{w});
    sink_.SendPacket(w.Finish());
}

void Senders::SendRequestNpcEditor() {
    sink_.SendPacket(PacketWriter(M::RequestNpcEditor).Finish());
}

void Senders::SendEditNpc(int number) {
    sink_.SendPacket(PacketWriter(M::EditNpc).Int(number).Finish());
}

// Takes the NPC from the state by its number, with the full field list that HandleEditNpc also
// reads, not the summary form of HandleUpdateNpc.
void Senders::SendSaveNpc(int number) {
    if (!state_.Npc.inRange(number))
        return;
    PacketWriter w(M::SaveNpc);
    w.Int(number);
    wire::NpcFields(state_.Npc[number], RecordFieldWriter{w});
    sink_.SendPacket(w.Finish());
}

void Senders::SendRequestShopEditor() {
    sink_.SendPacket(PacketWriter(M::RequestShopEditor).Finish());
}

void Senders::SendEditShop(int number) {
    sink_.SendPacket(PacketWriter(M::EditShop).Int(number).Finish());
}

// The full shop list includes the trade offers, so they are saved with the shop and have no sender
// of their own.
void Senders::SendSaveShop(int number) {
    if (!state_.Shop.inRange(number))
        return;
    PacketWriter w(M::SaveShop);
    w.Int(number);
    wire::ShopFields(state_.Shop[number], RecordFieldWriter{w});
    sink_.SendPacket(w.Finish());
}

void Senders::SendRequestSpellEditor() {
    sink_.SendPacket(PacketWriter(M::RequestSpellEditor).Finish());
}

void Senders::SendEditSpell(int number) {
    sink_.SendPacket(PacketWriter(M::EditSpell).Int(number).Finish());
}

// Works as the other save senders do: the edited spell must be stored in state_.Spell before the
// call.
void Senders::SendSaveSpell(int number) {
    if (!state_.Spell.inRange(number))
        return;
    PacketWriter w(M::SaveSpell);
    w.Int(number);
    wire::SpellFields(state_.Spell[number], RecordFieldWriter{w});
    sink_.SendPacket(w.Finish());
}

// Lets a caller that knows only the current editor mode request a record: mode EDITOR_SPELL with
// number 12 ends in SendEditSpell(12). A new kind of content needs a case here as well as its own
// sender.
void Senders::SendEditContent(int editorMode, int number) {
    switch (editorMode) {
    case EDITOR_ITEM:
        SendEditItem(number);
        break;
    case EDITOR_NPC:
        SendEditNpc(number);
        break;
    case EDITOR_SPELL:
        SendEditSpell(number);
        break;
    case EDITOR_SHOP:
        SendEditShop(number);
        break;
    default:
        break;
    }
}

// One packet serves all kinds, so the kind goes ahead of the number. The local record is not
// touched here.
void Senders::SendDeleteContent(int kind, int number) {
    sink_.SendPacket(PacketWriter(M::DeleteContent).Int(kind).Int(number).Finish());
}

void Senders::SendRequestTrade() {
    sink_.SendPacket(PacketWriter(M::RequestTrade).Finish());
}

void Senders::SendTradeDeal(int offer) {
    sink_.SendPacket(PacketWriter(M::TradeDeal).Int(offer).Finish());
}

void Senders::SendFixItem(int slot) {
    sink_.SendPacket(PacketWriter(M::FixItem).Int(slot).Finish());
}

void Senders::SendSearchTile(int x, int y) {
    sink_.SendPacket(PacketWriter(M::SearchTile).Int(x).Int(y).Finish());
}

void Senders::SendPartyInvite(const QString& name) {
    sink_.SendPacket(PacketWriter(M::PartyInvite).Text(name).Finish());
}

void Senders::SendJoinParty() {
    sink_.SendPacket(PacketWriter(M::JoinParty).Finish());
}

void Senders::SendLeaveParty() {
    sink_.SendPacket(PacketWriter(M::LeaveParty).Finish());
}

void Senders::SendRequestSpellList() {
    sink_.SendPacket(PacketWriter(M::RequestSpellList).Finish());
}

void Senders::SendCastSpell(int slot) {
    sink_.SendPacket(PacketWriter(M::CastSpell).Int(slot).Finish());
}

// Only sends the packet; the link is not closed here.
void Senders::SendQuitGame() {
    sink_.SendPacket(PacketWriter(M::QuitGame).Finish());
}

} // namespace tolvar

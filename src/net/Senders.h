#pragma once

#include "protocol/Limits.h"

#include <QString>
#include <QStringList>

namespace tolvar {

class PacketSink;
struct GameState;

// One sender per client packet, named Send + the packet's name. Arguments
// come in the packet's field order. Senders check no values (the features
// that call them do); in every text field codes 1 and 2 become "?" so that
// it cannot break the framing (protocol/PacketWriter.h). The save and map
// senders read the record from the game state.
class Senders {
public:
    Senders(PacketSink& sink, GameState& state);

    // The version the log-in packet carries.
    static constexpr int VERSION_MAJOR = tolvar::VERSION_MAJOR;
    static constexpr int VERSION_MINOR = tolvar::VERSION_MINOR;
    static constexpr int VERSION_REVISION = tolvar::VERSION_REVISION;

    // The answer to the server's feature offer: the words taken up.
    void SendClientFeatures(const QStringList& words);

    // Accounts and characters.
    void SendRequestClassList();
    void SendCreateAccount(const QString& name, const QString& password);
    void SendDeleteAccount(const QString& name, const QString& password);
    // Trims name and password itself and adds the client's version.
    void SendLogin(const QString& name, const QString& password);
    // sex: 0 male, 1 female; classNum and slot are 1-based.
    void SendCreateCharacter(const QString& name, int sex, int classNum, int slot);
    void SendDeleteCharacter(int slot);
    void SendUseCharacter(int slot);

    // Chat.
    void SendSayMessage(const QString& message);
    void SendEmoteMessage(const QString& message);
    void SendBroadcastMessage(const QString& message);
    void SendGlobalAdminMessage(const QString& message);
    void SendPrivateAdminMessage(const QString& message);
    void SendPlayerMessage(const QString& target, const QString& message);

    // Moving and acting.
    void SendMoveStep(int dir, int movement);
    void SendFaceDirection(int dir);
    void SendUseItem(int slot);
    void SendAttack();
    // stat: 0-based row of the training list.
    void SendTrainStat(int stat);
    void SendQueryPlayerInfo(const QString& name);
    void SendWarpMeTo(const QString& name);
    void SendWarpToMe(const QString& name);
    void SendWarpToMap(int map);
    void SendSetSprite(int sprite);
    void SendRequestStats();
    void SendRequestAdjacentMap(int dir);

    // Maps.
    // The whole current map; turns movement off first.
    void SendUploadMap();
    // Without a field when the cached map is current, with "y" to ask for it.
    void SendMapCheckReply(bool needMap);
    void SendPickUpItem();
    void SendDropItem(int slot, int amount);
    void SendRespawnMap();
    void SendRequestMapReport();

    // Administration.
    void SendKick(const QString& name);
    void SendRequestBanList();
    void SendDestroyBanList();
    void SendBan(const QString& name);
    void SendRequestMapEditor();
    void SendSetAccess(const QString& name, int access);
    void SendRequestOnlineList();
    void SendSetMotd(const QString& motd);

    // Content editors. The save senders send the record as it stands in the
    // game state, and nothing for a number outside its table.
    void SendRequestItemEditor();
    void SendEditItem(int number);
    void SendSaveItem(int number);
    void SendRequestNpcEditor();
    void SendEditNpc(int number);
    void SendSaveNpc(int number);
    void SendRequestShopEditor();
    void SendEditShop(int number);
    void SendSaveShop(int number);
    void SendRequestSpellEditor();
    void SendEditSpell(int number);
    void SendSaveSpell(int number);
    // The edit request of the editor that editorMode names (item, NPC, spell
    // or shop); nothing for any other mode.
    void SendEditContent(int editorMode, int number);
    // kind: the EditorMode value (1 item, 2 NPC, 3 spell, 4 shop).
    void SendDeleteContent(int kind, int number);

    // Shops, parties, spells.
    void SendRequestTrade();
    // offer: 1-based row of the trade list.
    void SendTradeDeal(int offer);
    void SendFixItem(int slot);
    void SendSearchTile(int x, int y);
    void SendPartyInvite(const QString& name);
    void SendJoinParty();
    void SendLeaveParty();
    void SendRequestSpellList();
    void SendCastSpell(int slot);
    void SendQuitGame();

private:
    PacketSink& sink_;
    GameState& state_;
};

} // namespace tolvar

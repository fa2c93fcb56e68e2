/*
 * Defines the numbers both ends of the connection must agree on, plus the limits that bound
 * content and maps. A packet is a number and its fields, joined by FIELD_SEP and closed by
 * PACKET_END. ClientMsg and ServerMsg number the two directions separately, and the later enums
 * name values such as item and spell types.
 */
#pragma once

// Packet numbers, limits and enumerations shared by the whole server. The
// numbers are the wire protocol: never renumber them.

namespace tolvar::server {

// Text fields cannot carry either control byte: PacketWriter::add replaces both with '?', and
// PacketFramer cuts on them without any escape.
inline constexpr char FIELD_SEP = '\x01';
inline constexpr char PACKET_END = '\x02';

// A packet, everything before its terminator, never exceeds this many
// characters: the client keeps buffer positions in 16-bit integers.
inline constexpr int MAX_PACKET_LENGTH = 32765;

inline constexpr int MAX_PLAYERS = 70;
// The last valid item number, not one past it: recordFault accepts a drop item of 0 to 255 and
// refuses 256.
inline constexpr int MAX_ITEMS = 255;
inline constexpr int MAX_NPCS = 255;
inline constexpr int MAX_SHOPS = 50;
inline constexpr int MAX_SPELLS = 255;
inline constexpr int MAX_MAPS = 100;
inline constexpr int MAX_MAP_ITEMS = 20;
inline constexpr int MAX_MAP_NPCS = 5;
inline constexpr int MAX_INV = 50;
inline constexpr int MAX_CHARS = 3;
// Highest column and row, not counts: columns run 0 to 15 and rows 0 to 11. MAP_WIDTH and
// MAP_HEIGHT are the sizes, 16 by 12, which makes 192 tiles.
inline constexpr int MAX_MAPX = 15;
inline constexpr int MAX_MAPY = 11;
inline constexpr int MAP_WIDTH = MAX_MAPX + 1;
inline constexpr int MAP_HEIGHT = MAX_MAPY + 1;
inline constexpr int NAME_LENGTH = 20;
inline constexpr int MAX_ACCESS = 4;

inline constexpr int VERSION_MAJOR = 4;
inline constexpr int VERSION_MINOR = 0;
inline constexpr int VERSION_REVISION = 0;

// Numbers overlap with ServerMsg, so the direction decides the meaning: 1 is CM_RequestClassList
// from a client but SM_Alert from the server. Matching names may differ in number too: CM_EditItem
// is 38, SM_EditItem 35.
enum ClientMsg : int {
    CM_RequestClassList = 1,
    CM_CreateAccount = 2,
    CM_DeleteAccount = 3,
    CM_Login = 4,
    CM_CreateCharacter = 5,
    CM_DeleteCharacter = 6,
    CM_UseCharacter = 7,
    CM_SayMessage = 8,
    CM_EmoteMessage = 9,
    CM_BroadcastMessage = 10,
    CM_GlobalAdminMessage = 11,
    CM_PrivateAdminMessage = 12,
    CM_PlayerMessage = 13,
    CM_MoveStep = 14,
    CM_FaceDirection = 15,
    CM_UseItem = 16,
    CM_Attack = 17,
    CM_TrainStat = 18,
    CM_QueryPlayerInfo = 19,
    CM_WarpMeTo = 20,
    CM_WarpToMe = 21,
    CM_WarpToMap = 22,
    CM_SetSprite = 23,
    CM_RequestStats = 24,
    CM_RequestAdjacentMap = 25,
    CM_UploadMap = 26,
    CM_MapCheckReply = 27,
    CM_PickUpItem = 28,
    CM_DropItem = 29,
    CM_RespawnMap = 30,
    CM_RequestMapReport = 31,
    CM_Kick = 32,
    CM_RequestBanList = 33,
    CM_DestroyBanList = 34,
    CM_Ban = 35,
    CM_RequestMapEditor = 36,
    CM_RequestItemEditor = 37,
    CM_EditItem = 38,
    CM_SaveItem = 39,
    CM_RequestNpcEditor = 40,
    CM_EditNpc = 41,
    CM_SaveNpc = 42,
    CM_RequestShopEditor = 43,
    CM_EditShop = 44,
    CM_SaveShop = 45,
    CM_RequestSpellEditor = 46,
    CM_EditSpell = 47,
    CM_SaveSpell = 48,
    CM_DeleteContent = 49,
    CM_SetAccess = 50,
    CM_RequestOnlineList = 51,
    CM_SetMotd = 52,
    CM_RequestTrade = 53,
    CM_TradeDeal = 54,
    CM_FixItem = 55,
    CM_SearchTile = 56,
    CM_PartyInvite = 57,
    CM_JoinParty = 58,
    CM_LeaveParty = 59,
    CM_RequestSpellList = 60,
    CM_CastSpell = 61,
    CM_QuitGame = 62,
};
// Equals the last ClientMsg value because the numbers run from 1 without a gap; a message appended
// as 63 needs this raised to 63.
inline constexpr int CLIENT_MSG_COUNT = 62;

// Numbers 28 to 31 are not assigned, so SM_SpawnMapItem follows SM_ChatText at 32. The highest
// value, 55, is therefore not the count of messages, which is 51.
enum ServerMsg : int {
    SM_Alert = 1,
    SM_CharacterList = 2,
    SM_LoginAccepted = 3,
    SM_NewCharacterClasses = 4,
    SM_ClassList = 5,
    SM_JoinGame = 6,
    SM_PlayerInventory = 7,
    SM_PlayerInventorySlot = 8,
    SM_PlayerWornEquipment = 9,
    SM_PlayerHp = 10,
    SM_PlayerMp = 11,
    SM_PlayerSp = 12,
    SM_PlayerStats = 13,
    SM_PlayerData = 14,
    SM_PlayerMove = 15,
    SM_NpcMove = 16,
    SM_PlayerDir = 17,
    SM_NpcDir = 18,
    SM_PlayerPosition = 19,
    SM_PlayerAttack = 20,
    SM_NpcAttack = 21,
    SM_CheckForMap = 22,
    SM_MapData = 23,
    SM_MapItemList = 24,
    SM_MapNpcList = 25,
    SM_MapDone = 26,
    SM_ChatText = 27,
    SM_SpawnMapItem = 32,
    SM_ItemEditorIndex = 33,
    SM_UpdateItem = 34,
    SM_EditItem = 35,
    SM_RefreshEditorIndex = 36,
    SM_SpawnMapNpc = 37,
    SM_MapNpcDead = 38,
    SM_NpcEditorIndex = 39,
    SM_UpdateNpc = 40,
    SM_EditNpc = 41,
    SM_MapKeyState = 42,
    SM_EditMap = 43,
    SM_ShopEditorIndex = 44,
    SM_UpdateShop = 45,
    SM_EditShop = 46,
    SM_SpellEditorIndex = 47,
    SM_UpdateSpell = 48,
    SM_EditSpell = 49,
    SM_ShopTrade = 50,
    SM_SpellList = 51,
    SM_PlayerLeft = 52,
    SM_HighIndex = 53,
    SM_SpellAnimation = 54,
    SM_MapKeyOpen = 55,
};

enum Direction : int { DIR_UP = 0, DIR_DOWN = 1, DIR_LEFT = 2, DIR_RIGHT = 3 };
enum MoveKind : int { MOVE_NONE = 0, MOVE_WALK = 1, MOVE_RUN = 2 };

enum TileType : int {
    TILE_TYPE_WALKABLE = 0,
    TILE_TYPE_BLOCKED = 1,
    TILE_TYPE_WARP = 2,
    TILE_TYPE_ITEM = 3,
    TILE_TYPE_NPCAVOID = 4,
    TILE_TYPE_KEY = 5,
    TILE_TYPE_KEYOPEN = 6,
};
inline constexpr int TILE_TYPE_LAST = TILE_TYPE_KEYOPEN;

enum MapMoral : int { MAP_MORAL_NONE = 0, MAP_MORAL_SAFE = 1 };

// The order carries meaning. potionEffect works out the vital from a potion's distance to
// ITEM_TYPE_POTIONADDHP, so the six potion types must stay consecutive, the adding ones first. The
// item check uses the first and last entries as the ends of the valid range.
enum ItemType : int {
    ITEM_TYPE_NONE = 0,
    ITEM_TYPE_WEAPON = 1,
    ITEM_TYPE_ARMOR = 2,
    ITEM_TYPE_HELMET = 3,
    ITEM_TYPE_SHIELD = 4,
    ITEM_TYPE_POTIONADDHP = 5,
    ITEM_TYPE_POTIONADDMP = 6,
    ITEM_TYPE_POTIONADDSP = 7,
    ITEM_TYPE_POTIONSUBHP = 8,
    ITEM_TYPE_POTIONSUBMP = 9,
    ITEM_TYPE_POTIONSUBSP = 10,
    ITEM_TYPE_KEY = 11,
    ITEM_TYPE_CURRENCY = 12,
    ITEM_TYPE_SPELL = 13,
};

// The adding and subtracting types must keep the same HP, MP, SP order, because spellEffect picks
// the vital by remainder. SPELL_TYPE_GIVEITEM lies outside that pattern and must not be passed to
// it.
enum SpellType : int {
    SPELL_TYPE_ADDHP = 0,
    SPELL_TYPE_ADDMP = 1,
    SPELL_TYPE_ADDSP = 2,
    SPELL_TYPE_SUBHP = 3,
    SPELL_TYPE_SUBMP = 4,
    SPELL_TYPE_SUBSP = 5,
    SPELL_TYPE_GIVEITEM = 6,
};

// Colour numbers of the client's sixteen-colour chat palette.
namespace colour {
inline constexpr int Red = 4;
inline constexpr int Grey = 8;
inline constexpr int LightGrey = 7;
inline constexpr int Cyan = 3;
inline constexpr int LightGreen = 10;
inline constexpr int LightCyan = 11;
inline constexpr int LightRed = 12;
inline constexpr int LightMagenta = 13;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
} // namespace colour

// What each kind of chat line looks like on the client.
namespace chatcolour {
// Some kinds share a colour, Private with Motd, Broadcast with Who and GlobalAdmin with Staff, so
// a colour alone does not tell the kind of line.
inline constexpr int Say = colour::White;
inline constexpr int Emote = colour::LightCyan;
inline constexpr int Broadcast = colour::LightMagenta;
inline constexpr int Private = colour::LightGreen;
inline constexpr int GlobalAdmin = colour::Yellow;
inline constexpr int PrivateAdmin = colour::Cyan;
inline constexpr int Notice = colour::LightGrey;
inline constexpr int JoinLeave = colour::Grey;
inline constexpr int Motd = colour::LightGreen;
inline constexpr int Who = colour::LightMagenta;
inline constexpr int Refusal = colour::Red;
inline constexpr int Staff = colour::Yellow;
} // namespace chatcolour

} // namespace tolvar::server

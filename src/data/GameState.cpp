/*
 * Holds the out-of-line accessors and clearing routines of the client's world state. Setters for
 * narrow fields pass their int through one range check before storing, while clearing replaces a
 * whole record with a default-constructed one. The tables are independent of each other: clearing
 * the map leaves its items and npcs in place, so a caller that wants those gone has to clear them
 * too.
 */
#include "GameState.h"

#include <limits>

namespace tolvar {

namespace {

// Values written to narrow fields must fit their width; a caller that passes
// something wider has a fault, which would otherwise wrap silently.
template <typename T> T Narrow(int value) {
    // The test runs on the int before the cast: 256 for an 8-bit field throws, where a bare cast
    // would store 0. As the throw comes before the assignment, the field keeps its old value.
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        throw std::out_of_range("value does not fit its field");
    return static_cast<T>(value);
}

} // namespace

GameState::GameState() {
    // A new state thus starts with the same blank map that a later ClearMap leaves.
    ClearMap();
}

QString GameState::GetPlayerName(int i) const {
    return Player[i].Name.trimmed();
}
void GameState::SetPlayerName(int i, const QString& name) {
    Player[i].Name.set(name);
}
int GameState::GetPlayerSprite(int i) const {
    return Player[i].Sprite;
}
void GameState::SetPlayerSprite(int i, int sprite) {
    Player[i].Sprite = Narrow<std::int16_t>(sprite);
}
int GameState::GetPlayerAccess(int i) const {
    return Player[i].Access;
}
void GameState::SetPlayerAccess(int i, int access) {
    Player[i].Access = Narrow<std::uint8_t>(access);
}
int GameState::GetPlayerPK(int i) const {
    return Player[i].PK;
}
void GameState::SetPlayerPK(int i, int pk) {
    Player[i].PK = Narrow<std::uint8_t>(pk);
}

void GameState::SetPlayerStat(int i, int stat, int value) {
    Player[i].Stat[stat] = Narrow<std::uint8_t>(value);
}
int GameState::GetPlayerMap(int i) const {
    return Player[i].Map;
}
void GameState::SetPlayerMap(int i, int map) {
    Player[i].Map = Narrow<std::int16_t>(map);
}
int GameState::GetPlayerX(int i) const {
    return Player[i].X;
}
void GameState::SetPlayerX(int i, int x) {
    Player[i].X = Narrow<std::uint8_t>(x);
}
int GameState::GetPlayerY(int i) const {
    return Player[i].Y;
}
void GameState::SetPlayerY(int i, int y) {
    Player[i].Y = Narrow<std::uint8_t>(y);
}
int GameState::GetPlayerDir(int i) const {
    return Player[i].Dir;
}
void GameState::SetPlayerDir(int i, int dir) {
    Player[i].Dir = Narrow<std::uint8_t>(dir);
}

int GameState::GetPlayerEquipment(int i, int equipmentSlot) const {
    return Player[i].Equipment[equipmentSlot];
}
// What is stored is the inventory slot number, not an item number; the item is reached through
// GetInventoryNum with that slot.
void GameState::SetPlayerEquipment(int i, int inventorySlot, int equipmentSlot) {
    Player[i].Equipment[equipmentSlot] = Narrow<std::uint8_t>(inventorySlot);
}

int GameState::GetInventoryNum(int, int slot) const {
    return Inventory[slot].Num;
}
void GameState::SetInventoryNum(int, int slot, int num) {
    Inventory[slot].Num = Narrow<std::uint8_t>(num);
}
std::int32_t GameState::GetInventoryValue(int, int slot) const {
    return Inventory[slot].Value;
}
// The field takes the full 32-bit value, so no range check is needed here, unlike for Num and Dur.
void GameState::SetInventoryValue(int, int slot, std::int32_t value) {
    Inventory[slot].Value = value;
}
void GameState::SetInventoryDur(int, int slot, int dur) {
    Inventory[slot].Dur = Narrow<std::int16_t>(dur);
}

void GameState::ClearPlayer(int i) {
    Player[i] = PlayerRecord{};
}

void GameState::ClearMap() {
    Map = MapRecord{};
    Map.Revision = 0;
    // Set after the reset, because assigning the fresh record overwrites every field.
    Map.TileSet = 1;
}

void GameState::ClearMapItem(int n) {
    MapItem[n] = MapItemRecord{};
}
void GameState::ClearMapItems() {
    // Slots count from 1 and the last one is MAX_MAP_ITEMS itself, hence the inclusive bound.
    for (int n = 1; n <= MAX_MAP_ITEMS; ++n)
        ClearMapItem(n);
}
void GameState::ClearMapNpc(int n) {
    MapNpc[n] = MapNpcRecord{};
}
void GameState::ClearMapNpcs() {
    for (int n = 1; n <= MAX_MAP_NPCS; ++n)
        ClearMapNpc(n);
}

} // namespace tolvar

#pragma once

#include <QByteArray>
#include <QList>

namespace tolvar::testing {

// Server packets for a small scripted world, written from the packet
// catalogue (independent of the client's own code), for end-to-end tests
// and the in-game benchmarks.

// "2": three character slots; empty names give free slots.
QByteArray CharacterListPacket(const QList<QByteArray>& names = {"Arn", "", ""});
// "3" + the local player's data, stats, vitals, inventory, "14" for the
// player itself, "53" high index, then "6" join game.
QByteArray EnterGamePackets(int playerIndex = 1, int map = 1, int x = 5, int y = 5);
// "22" map check.
QByteArray CheckForMapPacket(int map, int revision);
// "23" map data: a 16 x 12 map with grass (tile 1) everywhere, a blocked
// wall (tile 8, type 1) along row 0 and the name and revision given.
QByteArray MapDataPacket(int map, int revision, const QByteArray& name = "Testmap");
// "24" items, "25" NPCs and "26" map done.
QByteArray MapContentsAndDonePackets();

} // namespace tolvar::testing

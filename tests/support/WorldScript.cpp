/*
 * Builds the wire text of a small fixed world by handing literal field lists to Packet. Builders
 * that cover several packets return them joined in sending order, so a test can pass the result to
 * one send call. Fields carry no labels: position alone gives them meaning, and one field too many
 * or too few shifts all that follow in that packet.
 */
#include "WorldScript.h"

#include "ScriptedPeer.h"

namespace tolvar::testing {

namespace {
QByteArray N(int v) {
    return QByteArray::number(v);
}
} // namespace

QByteArray CharacterListPacket(const QList<QByteArray>& names) {
    QList<QByteArray> fields;
    // Three slots go out whatever the list holds: missing names become free slots and names past
    // the third are ignored. {"Arn"} gives Arn, Warrior, 12 and then twice an empty name, an empty
    // class and 0, nine fields in all.
    for (int k = 0; k < 3; ++k) {
        const QByteArray name = k < names.size() ? names[k] : QByteArray();
        fields << name << (name.isEmpty() ? QByteArray() : QByteArray("Warrior"))
               << (name.isEmpty() ? QByteArray("0") : QByteArray("12"));
    }
    return Packet(2, fields);
}

QByteArray EnterGamePackets(int playerIndex, int map, int x, int y) {
    QByteArray out = Packet(3, {N(playerIndex)});
    QList<QByteArray> inv;
    // 50 slots of three fields make 150; just the first slot is filled, with 1, 1, 0.
    for (int k = 1; k <= 50; ++k)
        inv << (k == 1 ? "1" : "0") << (k == 1 ? "1" : "0") << "0";
    out += Packet(7, inv);
    out += Packet(9, {"0", "0", "0", "0"});
    out += Packet(10, {"100", "80"});
    out += Packet(11, {"50", "50"});
    out += Packet(12, {"40", "10"});
    out += Packet(13, {"5", "4", "3", "2"});
    out += Packet(34, {"1", "Short Sword", "1", "1"});
    out += Packet(53, {N(playerIndex)});
    out += Packet(14, {N(playerIndex), "Arn", "1", N(map), N(x), N(y), "1", "0", "0"});
    out += Packet(6);
    return out;
}

QByteArray CheckForMapPacket(int map, int revision) {
    return Packet(22, {N(map), N(revision)});
}

QByteArray MapDataPacket(int map, int revision, const QByteArray& name) {
    QList<QByteArray> f;
    f << N(map) << name << N(revision) << "0" // moral
      << "1"                                  // tile set
      << "0"
      << "0"
      << "0"
      << "0" // up, down, left, right
      << "1" // music
      << "0"
      << "0"
      << "0"  // boot map, x, y
      << "0"; // shop
    // Tiles go column by column, y running fastest, and a reader must use the same order. 16 x 12
    // tiles of 8 fields are 1536, between 14 leading fields and 5 trailing ones.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 12; ++y) {
            const bool wall = y == 0;
            f << "1" << (wall ? "8" : "0") << "0"
              << "0" << (wall ? "1" : "0") << "0"
              << "0"
              << "0";
        }
    f << "0"
      << "0"
      << "0"
      << "0"
      << "0";
    return Packet(23, f);
}

QByteArray MapContentsAndDonePackets() {
    QList<QByteArray> items;
    // Empty slots are still sent, so the packet has its full 20 x 5 = 100 fields; the NPC packet
    // likewise has 5 x 4 = 20.
    for (int k = 1; k <= 20; ++k)
        items << "0"
              << "0"
              << "0"
              << "0"
              << "0";
    QList<QByteArray> npcs;
    for (int k = 1; k <= 5; ++k)
        npcs << "0"
             << "0"
             << "0"
             << "0";
    // The done packet comes last, after the contents it closes.
    return Packet(24, items) + Packet(25, npcs) + Packet(26);
}

} // namespace tolvar::testing

/*
 * Finds players by slot, name, map or tile, and sends packets to one session or to many. Slots run
 * from 1 to MAX_PLAYERS, and 0 stands for none. A closing session keeps its slot until unseat
 * frees it, but the name, map and tile searches and the group sends already pass over it. The free
 * functions at the end answer a single session, and checked is the gate a handler passes after its
 * reads and before it acts.
 */
#include "Players.h"

#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"

namespace tolvar::server {

// A closing session still counts as holding its slot, so two sessions never share an index.
int Players::freeIndex() const {
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        if (!players_[i])
            return i;
    return 0;
}

// The slot is cleared only if it holds this very session: an index that is 0 or out of date must
// not remove another player.
void Players::unseat(const Session* s) {
    const int index = s->playerIndex;
    if (index >= 1 && index <= MAX_PLAYERS && players_[index] == s)
        players_[index] = nullptr;
}

Session* Players::player(int index) const {
    return index >= 1 && index <= MAX_PLAYERS ? players_[index] : nullptr;
}

Session* Players::playerByName(const QString& name) const {
    const QString wanted = name.trimmed();
    for (Session* s : playersInGame())
        if (s->character.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

QList<Session*> Players::playersInGame() const {
    QList<Session*> list;
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        if (players_[i] && !players_[i]->isClosing())
            list.append(players_[i]);
    return list;
}

QList<Session*> Players::playersOn(int map) const {
    QList<Session*> list;
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        if (players_[i] && !players_[i]->isClosing() && players_[i]->character.map == map)
            list.append(players_[i]);
    return list;
}

// A player about to step is passed as the exception, so as not to be blocked by their own
// position.
bool Players::playerAt(int map, int x, int y, const Session* except) const {
    for (int i = 1; i <= MAX_PLAYERS; ++i) {
        const Session* other = players_[i];
        if (other && other != except && !other->isClosing() && other->character.map == map &&
            other->character.x == x && other->character.y == y)
            return true;
    }
    return false;
}

// Called for every relayed step: walks the player table rather than
// building a list.
void Players::sendToMap(int map, const QByteArray& packet, const Session* except) {
    for (int i = 1; i <= MAX_PLAYERS; ++i) {
        Session* s = players_[i];
        if (s && s != except && !s->isClosing() && s->character.map == map)
            s->send(packet);
    }
}

void Players::sendToAll(const QByteArray& packet, const Session* except) {
    for (Session* s : playersInGame())
        if (s != except)
            s->send(packet);
}

void Players::sendToStaff(const QByteArray& packet) {
    for (Session* s : playersInGame())
        if (s->access >= 1)
            s->send(packet);
}

QByteArray Players::playerDataPacket(const Session* s) {
    const CharacterRecord& c = s->character;
    // What the map sees of the player, in the server's own ints.
    struct Shown {
        const QString& Name;
        int Sprite, Map, X, Y, Dir, Access, PK;
    };
    // The values are matched to the members by position. Most are plain ints, so swapping two
    // would compile and send wrong data; keep both orders alike.
    const Shown shown{c.name, c.sprite, c.map, c.x, c.y, c.dir, s->access, c.pk ? 1 : 0};
    PacketWriter w(ServerMsg::PlayerData);
    w.add(s->playerIndex);
    wire::PlayerDataFields(shown, [&w](const auto& field) { w.add(field); });
    return w.bytes();
}

// The highest slot in use, not the number of players: with slots 1 and 5 taken it is 5, and with
// none it is 0. Closing sessions count while seated.
QByteArray Players::highIndexPacket() const {
    int high = 0;
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        if (players_[i])
            high = i;
    return PacketWriter(ServerMsg::HighIndex).add(high).bytes();
}

void sendChat(Session* s, const QString& text, int colour) {
    s->send(PacketWriter(ServerMsg::ChatText27).add(text).add(colour).bytes());
}

void sendAlert(Session* s, const QString& text) {
    s->send(PacketWriter(ServerMsg::Alert).add(text).bytes());
    // The client goes back to its main menu on an alert, logged out.
    if (s->stage == Stage::Account) {
        // Logged before the reset below, which clears the account name.
        qCInfo(lcServer).noquote() << s->peer() << "account" << s->accountName << "logged out";
        s->stage = Stage::Connected;
        s->accountId = 0;
        s->accountName.clear();
        s->access = 0;
    }
}

// The alert is sent before the close. Unlike sendAlert, this leaves the stage and account fields
// as they are.
void disconnectWithAlert(Session* target, const QString& text) {
    target->send(PacketWriter(ServerMsg::Alert).add(text).bytes());
    target->close();
}

// Call it once every field has been read and before any value is used, because finish judges the
// packet as a whole. On false the fault is already reported, and the handler just returns.
bool checked(Session* s, PacketReader& r) {
    if (r.finish())
        return true;
    s->fault(QStringLiteral("packet %1: %2").arg(r.packetNumber()).arg(r.error()));
    return false;
}

} // namespace tolvar::server

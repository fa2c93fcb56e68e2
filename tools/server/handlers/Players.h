#pragma once

#include "net/PacketReader.h"
#include "net/ServerProtocol.h"
#include "net/Session.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <array>

namespace tolvar::server {

// Every connection, and the player slots of those in the game: who is
// where, and sending to one, a map, everyone or the staff.
class Players {
public:
    void add(Session* s) { sessions_.insert(s->id(), s); }
    void remove(const Session* s) { sessions_.remove(s->id()); }
    Session* session(quint64 id) const { return sessions_.value(id); }
    const QHash<quint64, Session*>& sessions() const { return sessions_; }
    int connectionCount() const { return int(sessions_.size()); }

    // The first free player slot, 0 when the game is full.
    int freeIndex() const;
    void seat(int index, Session* s) { players_[index] = s; }
    // Frees the slot the session holds, if it holds one.
    void unseat(const Session* s);

    Session* player(int index) const;
    Session* playerByName(const QString& name) const;
    QList<Session*> playersInGame() const;
    QList<Session*> playersOn(int map) const;
    bool playerAt(int map, int x, int y, const Session* except) const;

    void sendToMap(int map, const QByteArray& packet, const Session* except = nullptr);
    void sendToAll(const QByteArray& packet, const Session* except = nullptr);
    void sendToStaff(const QByteArray& packet);

    // What the map sees of a player.
    static QByteArray playerDataPacket(const Session* s);
    QByteArray highIndexPacket() const;

private:
    QHash<quint64, Session*> sessions_;
    std::array<Session*, MAX_PLAYERS + 1> players_{};
};

// The answers every room gives.
void sendChat(Session* s, const QString& text, int colour);
// An alert; the client goes back to its main menu on it, logged out.
void sendAlert(Session* s, const QString& text);
void disconnectWithAlert(Session* target, const QString& text);
// True when the packet held what its handler read and nothing more; a
// fault of the connection otherwise.
bool checked(Session* s, PacketReader& r);

} // namespace tolvar::server

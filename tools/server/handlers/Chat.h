/*
 * Declares the handlers that turn chat and query packets into coloured lines for a map, everyone,
 * staff or one player. The chat handlers share readMessage, which decides whether a line goes on.
 * The message of the day lives in the account store, not here.
 */
#pragma once

#include "Room.h"

namespace tolvar::server {

// Chat lines, the online list, player information and the message of the
// day.
class Chat : public Room {
public:
    explicit Chat(const Services& sv) : Room(sv) {}

    void handleSay(Session* s, PacketReader& r);
    void handleEmote(Session* s, PacketReader& r);
    void handleBroadcast(Session* s, PacketReader& r);
    void handleGlobalAdmin(Session* s, PacketReader& r);
    void handlePrivateAdmin(Session* s, PacketReader& r);
    void handlePlayerMessage(Session* s, PacketReader& r);
    void handleOnlineList(Session* s, PacketReader& r);
    void handleQueryPlayerInfo(Session* s, PacketReader& r);
    void handleSetMotd(Session* s, PacketReader& r);

    QString motd() const;

private:
    bool readMessage(Session* s, PacketReader& r, QString* message);
    void logChat(const QString& where, const Session* s, const QString& text) const;
};

} // namespace tolvar::server

#pragma once

#include "Chat.h"
#include "Movement.h"
#include "Party.h"
#include "PlayState.h"
#include "net/AccountThrottle.h"
#include "net/ConnectionGuard.h"
#include "storage/DigestQueue.h"

#include <functional>

namespace tolvar::server {

// Accounts and characters: everything before a character enters the game,
// the entry itself and the leaving. Password digests run on the digest
// queue's threads.
class Accounts : public Room {
public:
    Accounts(const Services& sv, ConnectionGuard& guard, DigestQueue& digests, PlayState& play,
             Chat& chat, Movement& movement, Party& party)
        : Room(sv), guard_(guard), digests_(digests), play_(play), chat_(chat), movement_(movement),
          party_(party),
          throttle_({sv.options.limits.accountFailuresBeforeLock, sv.options.limits.accountLockMs,
                     sv.options.limits.accountLockMaxMs},
                    sv.clock) {}

    void handleCreateAccount(Session* s, PacketReader& r);
    void handleDeleteAccount(Session* s, PacketReader& r);
    void handleLogin(Session* s, PacketReader& r);
    void handleRequestClassList(Session* s, PacketReader& r);
    void handleCreateCharacter(Session* s, PacketReader& r);
    void handleDeleteCharacter(Session* s, PacketReader& r);
    void handleUseCharacter(Session* s, PacketReader& r);

    void leaveGame(Session* s);

private:
    // Password digests run on worker threads, one at a time per connection,
    // and within the log-in attempts an address may make; refused with an
    // answer otherwise.
    void runDigest(Session* s, std::function<QByteArray()> work,
                   std::function<void(Session*, const QByteArray&)> done);
    void sendCharacterList(Session* s);
    QByteArray classesPacket(ServerMsg number) const;
    // Every item, NPC, shop and spell in use and the classes, as a player
    // entering the game gets them.
    const QByteArray& contentPackets();
    void enterGame(Session* s, const CharacterRecord& record);
    // The password checks of a name stop while it is locked: false, with
    // the answer sent, then.
    bool admitPasswordCheck(Session* s, const QString& name);
    // The account's digest, or for an unknown name a decoy of the same cost,
    // so the answer's timing does not tell which names exist.
    PasswordDigest digestToCheck(const StoreRead<Account>& account) const;
    // A wrong password or unknown name: counted against the name and the
    // connection, which is closed with lastAnswer after too many.
    void refusePassword(Session* s, const QString& name, const QString& lastAnswer);

    ConnectionGuard& guard_;
    DigestQueue& digests_;
    PlayState& play_;
    Chat& chat_;
    Movement& movement_;
    Party& party_;
    AccountThrottle throttle_;
    QByteArray contentPackets_; // built on first use after each change
    quint64 contentPacketsRevision_ = 0;
};

} // namespace tolvar::server

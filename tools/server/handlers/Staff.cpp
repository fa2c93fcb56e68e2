// Staff commands and the answers to features this server does not offer yet.

#include "Staff.h"

#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"

namespace tolvar::server {

namespace {

// Carries out the commands of staff members and tells them the outcome in chat. Each handler reads
// its whole packet, checks it, looks up its target if it has one and refuses bad requests before
// it changes anything. Kicks and warps work on players who are online, while bans and access
// levels go through the account store and then to the sessions of that account. Map commands act
// on the world and resend what the players there see. Access levels changed directly in the
// database are picked up by a separate reread that shares its last step with the command.
QByteArray staffChat(const QString& text, int colour) {
    return PacketWriter(ServerMsg::ChatText27).add(text).add(colour).bytes();
}

constexpr int INT16_MAX_ = 32767;
// The full 32-bit range is given to the reader where a handler wants to judge the number itself,
// so a wrong map or sprite number gets an explanation in chat.
constexpr qint64 INT32_MIN_ = -2147483648LL;
constexpr qint64 INT32_MAX_ = 2147483647LL;

// What makes an uploaded map unusable here, beyond the field widths the
// reader checks; empty when it is fine.
QString uploadedMapFault(const MapRecord& m) {
    // Zero passes along with 1 to MAX_MAPS.
    const auto mapNumber = [](int n) { return n >= 0 && n <= MAX_MAPS; };
    if (m.Moral > MAP_MORAL_SAFE || m.TileSet < 1 || !mapNumber(m.Up) || !mapNumber(m.Down) ||
        !mapNumber(m.Left) || !mapNumber(m.Right) || !mapNumber(m.BootMap) || m.BootX > MAX_MAPX ||
        m.BootY > MAX_MAPY || m.Shop > MAX_SHOPS)
        return QStringLiteral("map settings out of range");
    // Both bounds are inclusive, so a map has MAX_MAPX + 1 columns and MAX_MAPY + 1 rows. The
    // check stops at the first bad tile and names it.
    for (int x = 0; x <= MAX_MAPX; ++x) {
        for (int y = 0; y <= MAX_MAPY; ++y) {
            const TileRecord& t = m.Tile(x, y);
            if (t.Ground < 0 || t.Mask < 0 || t.Anim < 0 || t.Fringe < 0 || t.Type > TILE_TYPE_LAST)
                return QStringLiteral("tile %1,%2 out of range").arg(x).arg(y);
        }
    }
    return QString();
}

} // namespace

void Staff::handleKick(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_PACKET_LENGTH).trimmed();
    if (!checked(s, r))
        return;
    Session* target = playerOnline(s, name);
    if (!target)
        return;
    if (target == s) {
        sendChat(s, QStringLiteral("You cannot kick yourself."), chatcolour::Refusal);
        return;
    }
    // Only a strictly higher level protects the target; staff of equal level can kick each other.
    if (target->access > s->access) {
        sendChat(s, QStringLiteral("You cannot kick a higher staff member."), chatcolour::Refusal);
        return;
    }
    qCInfo(lcServer).noquote() << s->character.name << "kicked" << target->character.name;
    // The announcement goes out before the disconnect, while the target's session and name are
    // still there to use. The target learns of it from the alert instead.
    players_.sendToAll(staffChat(QStringLiteral("%1 has been kicked by %2.")
                                     .arg(target->character.name, s->character.name),
                                 chatcolour::Staff),
                       target);
    disconnectWithAlert(target,
                        QStringLiteral("You have been kicked by %1.").arg(s->character.name));
}

namespace {
// A storage failure, told as such rather than as a name that does not exist.
const QString STAFF_DATABASE_DOWN = QStringLiteral(
    "The server cannot reach its database right now; nothing was changed. Please try again in "
    "a moment.");
} // namespace

std::optional<CharacterOwner> Staff::ownerNamed(Session* s, const QString& name) {
    const StoreRead<CharacterOwner> owner = accounts_->ownerOf(name);
    // Must come before the test for an empty result: a failed read has no owner either, and would
    // otherwise be reported as a name that does not exist.
    if (owner.failed()) {
        sendChat(s, STAFF_DATABASE_DOWN, chatcolour::Refusal);
        return std::nullopt;
    }
    // The name may be as long as a packet allows, so the answer repeats only its first NAME_LENGTH
    // characters.
    if (!owner)
        sendChat(s, QStringLiteral("There is no character named %1.").arg(name.left(NAME_LENGTH)),
                 chatcolour::Refusal);
    return owner;
}

// The ban falls on the account behind the character, so it reaches every character of that
// account.
void Staff::handleBan(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_PACKET_LENGTH).trimmed();
    if (!checked(s, r))
        return;
    // Players can be banned while offline too: by their character's name.
    const std::optional<CharacterOwner> owner = ownerNamed(s, name);
    if (!owner)
        return;
    // Compares accounts and not characters, so naming another character of one's own account is
    // refused as well.
    if (owner->accountId == s->accountId) {
        sendChat(s, QStringLiteral("You cannot ban yourself."), chatcolour::Refusal);
        return;
    }
    if (owner->access > s->access) {
        sendChat(s, QStringLiteral("You cannot ban a higher staff member."), chatcolour::Refusal);
        return;
    }
    // The ban is stored before anyone is told or disconnected. If saving fails, nobody is dropped
    // and nothing is announced.
    if (!accounts_->ban(owner->accountName, owner->characterName, s->character.name)) {
        sendChat(s, QStringLiteral("The ban could not be saved."), chatcolour::Refusal);
        return;
    }
    qCInfo(lcServer).noquote() << s->character.name << "banned account" << owner->accountName;
    players_.sendToAll(staffChat(
        QStringLiteral("%1 has been banned by %2.").arg(owner->characterName, s->character.name),
        chatcolour::Staff));
    // Goes by account, so it also ends a session that is playing another character or has not
    // entered the game yet.
    for (Session* other : players_.sessions())
        if (other->accountId == owner->accountId)
            disconnectWithAlert(
                other, QStringLiteral("You have been banned by %1.").arg(s->character.name));
}

void Staff::handleBanList(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    const QList<BanEntry> bans = accounts_->bans();
    if (bans.isEmpty()) {
        sendChat(s, QStringLiteral("Nobody is banned."), chatcolour::Staff);
        return;
    }
    // The number is only the place in this listing, counted from 1 on each request.
    int n = 1;
    for (const BanEntry& b : bans)
        sendChat(s,
                 QStringLiteral("%1: %2 (%3), banned by %4")
                     .arg(n++)
                     .arg(b.character, b.account, b.bannedBy),
                 chatcolour::Staff);
}

void Staff::handleDestroyBanList(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    // The log line and the confirmation follow only when the store reports success.
    if (!accounts_->clearBans()) {
        sendChat(s, QStringLiteral("The ban list could not be cleared."), chatcolour::Refusal);
        return;
    }
    qCInfo(lcServer).noquote() << s->character.name << "cleared the ban list";
    sendChat(s, QStringLiteral("The ban list has been cleared."), chatcolour::Staff);
}

void Staff::handleWarpMeTo(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_PACKET_LENGTH).trimmed();
    if (!checked(s, r))
        return;
    Session* target = playerOnline(s, name);
    if (!target)
        return;
    if (target == s) {
        sendChat(s, QStringLiteral("You are already there."), chatcolour::Refusal);
        return;
    }
    const CharacterRecord& t = target->character;
    // Uses the target's exact tile, so the two players end up on the same spot.
    movement_.joinMap(s, t.map, t.x, t.y);
    sendChat(s, QStringLiteral("You have been warped to %1.").arg(t.name), chatcolour::Staff);
}

void Staff::handleWarpToMe(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_PACKET_LENGTH).trimmed();
    if (!checked(s, r))
        return;
    Session* target = playerOnline(s, name);
    if (!target)
        return;
    if (target == s) {
        sendChat(s, QStringLiteral("You are already there."), chatcolour::Refusal);
        return;
    }
    const CharacterRecord& me = s->character;
    // The mirror of handleWarpMeTo: here the target moves and the caller stays, and both are told.
    movement_.joinMap(target, me.map, me.x, me.y);
    sendChat(target, QStringLiteral("You have been summoned by %1.").arg(me.name),
             chatcolour::Staff);
    sendChat(s, QStringLiteral("%1 has been warped to you.").arg(target->character.name),
             chatcolour::Staff);
}

void Staff::handleWarpToMap(Session* s, PacketReader& r) {
    // Stays 64 bits wide until the range test below has passed; only then is it narrowed to int.
    const qint64 number = r.integer(INT32_MIN_, INT32_MAX_);
    if (!checked(s, r))
        return;
    if (number < 1 || number > MAX_MAPS || !world_->exists(int(number))) {
        sendChat(s, QStringLiteral("Map %1 does not exist.").arg(number), chatcolour::Refusal);
        return;
    }
    // The middle of the map is just the point asked for; the tile used is the one arrivalPoint
    // returns.
    const QPoint p = world_->arrivalPoint(int(number), QPoint(MAX_MAPX / 2, MAX_MAPY / 2));
    movement_.joinMap(s, int(number), p.x(), p.y());
    sendChat(s, QStringLiteral("You have been warped to map %1.").arg(number), chatcolour::Staff);
}

void Staff::handleSetSprite(Session* s, PacketReader& r) {
    const qint64 sprite = r.integer(INT32_MIN_, INT32_MAX_);
    if (!checked(s, r))
        return;
    // The upper limit is the largest 16-bit signed value.
    if (sprite < 0 || sprite > INT16_MAX_) {
        sendChat(s, QStringLiteral("Sprite numbers run from 0 to 32767."), chatcolour::Refusal);
        return;
    }
    // Changes the caller's own sprite. It is set first, so both the saved character and the player
    // data sent to everyone carry the new number.
    s->character.sprite = int(sprite);
    play_.saveCharacter(s);
    players_.sendToAll(players_.playerDataPacket(s));
}

void Staff::handleRespawnMap(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    const int map = s->character.map;
    // The respawn comes before the two lists are built, so the players on the map receive the
    // state after it.
    world_->respawnNpcs(map);
    players_.sendToMap(map, movement_.mapItemListPacket(map));
    players_.sendToMap(map, movement_.mapNpcListPacket(map));
    sendChat(s, QStringLiteral("Map respawned."), chatcolour::Staff);
}

void Staff::handleMapReport(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    const QList<int> used = world_->mapNumbers();
    for (int n : used) {
        // The number comes from the world's own list of maps, so the record is used without a null
        // test.
        const MapRecord* m = world_->map(n);
        const qsizetype players = players_.playersOn(n).size();
        sendChat(s,
                 QStringLiteral("Map %1: %2 (revision %3, %4 player%5)")
                     .arg(n)
                     .arg(m->Name.trimmed())
                     .arg(m->Revision)
                     .arg(players)
                     .arg(players == 1 ? QString() : QStringLiteral("s")),
                 chatcolour::Staff);
    }
    QStringList free;
    // Gathers runs of unused numbers into ranges. With maps 1, 2 and 5 in use, n stops at 3, last
    // grows to 4 and "3-4" is added; the next run starts at 6 and goes up to MAX_MAPS. A run of
    // one number is written without a dash.
    for (int n = 1; n <= MAX_MAPS; ++n) {
        if (used.contains(n))
            continue;
        int last = n;
        while (last < MAX_MAPS && !used.contains(last + 1))
            ++last;
        free.append(last == n ? QString::number(n) : QStringLiteral("%1-%2").arg(n).arg(last));
        // Jumps to the end of the run, so that the loop's increment continues after it and no
        // number is listed twice.
        n = last;
    }
    sendChat(s,
             QStringLiteral("Free map numbers: ") +
                 (free.isEmpty() ? QStringLiteral("none") : free.join(QStringLiteral(", "))),
             chatcolour::Staff);
}

void Staff::handleMapEditor(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    // The packet has no fields; its type alone is the message.
    s->send(PacketWriter(ServerMsg::EditMap).bytes());
}

// The packet does not choose which map is replaced: the upload always goes to the map the sender
// stands on. The revision is not read from the packet either.
void Staff::handleUploadMap(Session* s, PacketReader& r) {
    MapRecord m;
    wire::MapPacketFields(m, wire::Revision::Without, r);
    if (!checked(s, r))
        return;
    if (const QString fault = uploadedMapFault(m); !fault.isEmpty()) {
        // Values out of range are treated as a fault of the session, like a malformed packet, and
        // not answered with a chat refusal.
        s->fault(QStringLiteral("packet %1: %2").arg(int(ClientMsg::UploadMap)).arg(fault));
        return;
    }
    const int number = s->character.map;
    QString error;
    // Players are sent the new map only after this succeeds; on failure the cause goes to the log
    // and the sender gets a short answer.
    if (!world_->replace(number, m, &error)) {
        qCWarning(lcServer).noquote() << "could not save map" << number << error;
        sendChat(s, QStringLiteral("The map could not be saved."), chatcolour::Refusal);
        return;
    }
    // The revision is taken from the world after the replacement, since the uploaded record came
    // without one.
    qCInfo(lcServer).noquote() << s->character.name << "saved map" << number << "revision"
                               << world_->map(number)->Revision;
    // Everyone on the map gets it again through a map check with the new
    // revision.
    for (Session* other : players_.playersOn(number)) {
        const CharacterRecord& c = other->character;
        // The tile a player stood on may have changed with the new map, so the place is worked out
        // again from the old position.
        const QPoint p = world_->arrivalPoint(number, QPoint(c.x, c.y));
        movement_.joinMap(other, number, p.x(), p.y());
    }
}

void Staff::handleSetAccess(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_PACKET_LENGTH).trimmed();
    // Reads any byte value, so a level above MAX_ACCESS but within 255 is answered with the
    // allowed range.
    const qint64 level = r.integer(0, 255);
    if (!checked(s, r))
        return;
    if (level > MAX_ACCESS) {
        sendChat(s, QStringLiteral("Access levels run from 0 to %1.").arg(MAX_ACCESS),
                 chatcolour::Refusal);
        return;
    }
    const std::optional<CharacterOwner> owner = ownerNamed(s, name);
    if (!owner)
        return;
    // Tested by account, so staff cannot change their own level through another of their
    // characters.
    if (owner->accountId == s->accountId) {
        sendChat(s, QStringLiteral("You cannot change your own access level."),
                 chatcolour::Refusal);
        return;
    }
    // Stored first and applied to the sessions afterwards, so a failed save leaves the running
    // game at the old level.
    if (!accounts_->setAccess(owner->accountId, int(level))) {
        sendChat(s, QStringLiteral("The access level could not be saved."), chatcolour::Refusal);
        return;
    }
    qCInfo(lcServer).noquote() << s->character.name << "set the access level of account"
                               << owner->accountName << "to" << level;
    applyAccess(owner->accountId, int(level));
    sendChat(
        s, QStringLiteral("The access level of %1 is now %2.").arg(owner->characterName).arg(level),
        chatcolour::Staff);
}

// Shared by the command and the reread. Sessions already at this level are skipped, so applying
// the same level twice sends nothing the second time.
void Staff::applyAccess(qint64 accountId, int level) {
    for (Session* other : players_.sessions()) {
        if (other->accountId != accountId || other->access == level)
            continue;
        // Set for sessions outside the game as well; those get no message. The level must change
        // before the player data packet is built, or everyone would receive the old one.
        other->access = level;
        if (other->stage == Stage::InGame) {
            players_.sendToAll(players_.playerDataPacket(other));
            sendChat(other, QStringLiteral("Your access level is now %1.").arg(level),
                     chatcolour::Staff);
        }
    }
}

void Staff::rereadAccessLevels() {
    // Only accounts in play: one with no character in the game reads its
    // level at its next log-in anyway.
    QList<qint64> inPlay;
    // The ids are collected first and without duplicates, so an account with several sessions
    // costs one database read.
    for (Session* s : players_.sessions())
        if (s->stage == Stage::InGame && s->accountId > 0 && !inPlay.contains(s->accountId))
            inPlay.append(s->accountId);
    for (qint64 id : inPlay) {
        const StoreRead<Account> account = accounts_->findById(id);
        // The database is failing: the next check tries again, rather than
        // every account waiting on it now.
        if (account.failed())
            return;
        // The read worked but found no such account; its sessions keep the level they have.
        if (!account)
            continue;
        // One differing session is enough. Without this test the log would get a line for every
        // account on each check, even when nothing had changed.
        bool changed = false;
        for (Session* s : players_.sessions())
            changed = changed || (s->accountId == id && s->access != account->access);
        if (!changed)
            continue;
        qCInfo(lcServer).noquote() << "the access level of account" << account->name << "is now"
                                   << account->access << "in the database";
        applyAccess(id, account->access);
    }
}

} // namespace tolvar::server

// Parties: invitations, joining, leaving; a party shares kills' experience.

#include "Party.h"

#include "net/PacketWriter.h"

namespace tolvar::server {

// A party keeps no list of its own: its members are the in-game players whose record carries its
// number, gathered afresh on each call. Number 0 means no party and gives an empty list; otherwise
// all players without a party would count as one.
QList<Session*> Party::partyMembers(int party) const {
    QList<Session*> members;
    if (party == 0)
        return members;
    for (Session* p : players_.playersInGame())
        if (p->character.party == party)
            members.append(p);
    return members;
}

void Party::handlePartyInvite(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_PACKET_LENGTH).trimmed();
    if (!checked(s, r))
        return;
    Session* target = playerOnline(s, name);
    if (!target)
        return;
    CharacterRecord& c = s->character;
    if (target == s) {
        sendChat(s, QStringLiteral("You cannot invite yourself."), chatcolour::Refusal);
        return;
    }
    if (target->character.party != 0) {
        sendChat(s, QStringLiteral("%1 is already in a party.").arg(target->character.name),
                 chatcolour::Refusal);
        return;
    }
    if (c.party != 0 && partyMembers(c.party).size() >= rules_.maxPartySize) {
        sendChat(s, QStringLiteral("Your party is full."), chatcolour::Refusal);
        return;
    }
    // The party begins with the first invitation, not the first joining: its founder is for now
    // its only member. The first founder gets 1, the next 2.
    if (c.party == 0)
        c.party = nextParty_++;
    // There is room for one invitation, so a newer one replaces an older one.
    target->character.invitedTo = c.party;
    sendChat(s, QStringLiteral("You invite %1 to your party.").arg(target->character.name),
             chatcolour::Notice);
    sendChat(target,
             QStringLiteral("%1 invites you to a party. Type /join to join it.").arg(c.name),
             chatcolour::Notice);
}

void Party::handleJoinParty(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    CharacterRecord& c = s->character;
    const int party = c.invitedTo;
    const QList<Session*> members = partyMembers(party);
    // The list is empty when everyone in the inviting party has left since the invitation.
    if (party == 0 || members.isEmpty()) {
        sendChat(s, QStringLiteral("Nobody has invited you to a party."), chatcolour::Refusal);
        return;
    }
    if (c.party != 0) {
        sendChat(s, QStringLiteral("You are in a party already."), chatcolour::Refusal);
        return;
    }
    // An invitation reserves no place, so the size is tested again here. With a limit of 4 and 3
    // members, two may be invited, but the second to answer is refused and keeps the invitation.
    if (members.size() >= rules_.maxPartySize) {
        sendChat(s, QStringLiteral("That party is full."), chatcolour::Refusal);
        return;
    }
    c.invitedTo = 0;
    c.party = party;
    // The list was made before the number was set, so the newcomer is not in it and gets separate
    // words below.
    for (Session* m : members)
        sendChat(m, QStringLiteral("%1 joins the party.").arg(c.name), chatcolour::Notice);
    sendChat(s, QStringLiteral("You join the party."), chatcolour::Notice);
}

void Party::handleLeaveParty(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    if (s->character.party == 0) {
        sendChat(s, QStringLiteral("You are not in a party."), chatcolour::Refusal);
        return;
    }
    leaveParty(s);
    sendChat(s, QStringLiteral("You leave the party."), chatcolour::Notice);
}

// The number is cleared before the others are gathered, so the one leaving is neither told of it
// nor counted among the rest. A pending invitation is dropped too, even for a player in no party.
void Party::leaveParty(Session* s) {
    CharacterRecord& c = s->character;
    const int party = c.party;
    c.party = 0;
    c.invitedTo = 0;
    if (party == 0)
        return;
    const QList<Session*> rest = partyMembers(party);
    for (Session* m : rest)
        sendChat(m, QStringLiteral("%1 leaves the party.").arg(c.name), chatcolour::Notice);
    // One alone is no party.
    if (rest.size() == 1) {
        rest.first()->character.party = 0;
        sendChat(rest.first(), QStringLiteral("Your party has broken up."), chatcolour::Notice);
    }
}

} // namespace tolvar::server

// Chat lines, the online list, player information and the message of the day.

#include "Chat.h"

#include "app/ServerLog.h"
#include "net/PacketWriter.h"

namespace tolvar::server {

namespace {
// Longer lines would not fit the client's packet limit once relayed.
constexpr int MAX_CHAT_LENGTH = 500;
// The refusal text in handleSetMotd spells this number out, so the two have to change together.
constexpr int MAX_MOTD_LENGTH = 200;
const QString MOTD_KEY = QStringLiteral("motd");
const QString DEFAULT_MOTD = QStringLiteral("Welcome to Tolvar!");

QByteArray chatPacket(const QString& text, int colour) {
    return PacketWriter(ServerMsg::ChatText27).add(text).add(colour).bytes();
}
} // namespace

// Reads one chat line for the handlers below; on false they must stop, since any answer due has
// been sent here. The read is bounded by the packet limit and the length judged after trimming, so
// 500 characters with spaces around them pass while 501 are refused.
bool Chat::readMessage(Session* s, PacketReader& r, QString* message) {
    *message = r.text(MAX_PACKET_LENGTH).trimmed();
    if (!checked(s, r))
        return false;
    // A line of nothing but spaces is dropped without an answer.
    if (message->isEmpty())
        return false;
    if (message->size() > MAX_CHAT_LENGTH) {
        sendChat(s, QStringLiteral("That message is too long."), chatcolour::Refusal);
        return false;
    }
    return true;
}

// Players' words stay out of the log unless the owner asks for them.
void Chat::logChat(const QString& where, const Session* s, const QString& text) const {
    // With the option off, the log still shows who spoke where and how much: "hello" is logged as
    // 5 characters.
    if (options_.logChat)
        qCInfo(lcServer).noquote() << where << s->character.name + u':' << text;
    else
        qCInfo(lcServer).noquote()
            << where << s->character.name << "sent" << text.size() << "characters";
}

void Chat::handleSay(Session* s, PacketReader& r) {
    QString text;
    if (!readMessage(s, r, &text))
        return;
    logChat(QStringLiteral("map %1").arg(s->character.map), s, text);
    players_.sendToMap(s->character.map, chatPacket(s->character.name + QStringLiteral(": ") + text,
                                                    chatcolour::Say));
}

// The text follows the name after a single space, so "waves" from Ann reads "Ann waves". Unlike
// say and broadcast, nothing is logged.
void Chat::handleEmote(Session* s, PacketReader& r) {
    QString text;
    if (!readMessage(s, r, &text))
        return;
    players_.sendToMap(s->character.map,
                       chatPacket(s->character.name + u' ' + text, chatcolour::Emote));
}

void Chat::handleBroadcast(Session* s, PacketReader& r) {
    QString text;
    if (!readMessage(s, r, &text))
        return;
    logChat(QStringLiteral("broadcast"), s, text);
    players_.sendToAll(
        chatPacket(s->character.name + QStringLiteral(" (all): ") + text, chatcolour::Broadcast));
}

void Chat::handleGlobalAdmin(Session* s, PacketReader& r) {
    QString text;
    if (!readMessage(s, r, &text))
        return;
    players_.sendToAll(
        chatPacket(QStringLiteral("(staff) ") + s->character.name + QStringLiteral(": ") + text,
                   chatcolour::GlobalAdmin));
}

void Chat::handlePrivateAdmin(Session* s, PacketReader& r) {
    QString text;
    if (!readMessage(s, r, &text))
        return;
    // The "(staff only)" prefix tells staff that players did not see this line, while "(staff)"
    // above marks one sent to everybody.
    players_.sendToStaff(chatPacket(QStringLiteral("(staff only) ") + s->character.name +
                                        QStringLiteral(": ") + text,
                                    chatcolour::PrivateAdmin));
}

void Chat::handlePlayerMessage(Session* s, PacketReader& r) {
    // The name precedes the text in the packet, so it must be taken before readMessage reads on.
    // The check inside readMessage then covers both fields.
    const QString name = r.text(MAX_PACKET_LENGTH).trimmed();
    QString text;
    if (!readMessage(s, r, &text))
        return;
    Session* target = playerOnline(s, name);
    if (!target)
        return;
    if (target == s) {
        sendChat(s, QStringLiteral("You cannot send a message to yourself."), chatcolour::Refusal);
        return;
    }
    // Both values go into one arg call, which fills the markers in a single pass. Chained calls
    // would also replace a "%2" that happened to stand in the first value.
    sendChat(target, QStringLiteral("%1 tells you, \"%2\"").arg(s->character.name, text),
             chatcolour::Private);
    sendChat(s, QStringLiteral("You tell %1, \"%2\"").arg(target->character.name, text),
             chatcolour::Private);
}

void Chat::handleOnlineList(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    QStringList names;
    for (Session* other : players_.playersInGame())
        if (other != s)
            names.append(other->character.name);
    if (names.isEmpty()) {
        sendChat(s, QStringLiteral("There are no other players online."), chatcolour::Who);
        return;
    }
    // The asker is left out of the names, so with four players in the game the count reads 3.
    const QString count =
        names.size() == 1 ? QStringLiteral("There is 1 other player online: ")
                          : QStringLiteral("There are %1 other players online: ").arg(names.size());
    sendChat(s, count + names.join(QStringLiteral(", ")) + u'.', chatcolour::Who);
}

void Chat::handleQueryPlayerInfo(Session* s, PacketReader& r) {
    const QString name = r.text(MAX_PACKET_LENGTH).trimmed();
    if (!checked(s, r))
        return;
    Session* target = playerOnline(s, name);
    if (!target)
        return;
    // A class number without a definition gives null, and the sentence then ends in "adventurer".
    const ClassDef* cls = content_->classDef(target->character.classNumber);
    sendChat(s,
             QStringLiteral("%1 is a level %2 %3.")
                 .arg(target->character.name)
                 .arg(target->character.level)
                 .arg(cls ? cls->name : QStringLiteral("adventurer")),
             chatcolour::Notice);
}

// Asks the store on each call and keeps no copy, so a change made by handleSetMotd needs no
// refresh here.
QString Chat::motd() const {
    return accounts_->setting(MOTD_KEY, DEFAULT_MOTD);
}

void Chat::handleSetMotd(Session* s, PacketReader& r) {
    const QString text = r.text(MAX_PACKET_LENGTH).trimmed();
    if (!checked(s, r))
        return;
    // Counted after trimming: 200 characters pass, 0 or 201 are refused and the stored message
    // stays as it was.
    if (text.isEmpty() || text.size() > MAX_MOTD_LENGTH) {
        sendChat(s, QStringLiteral("The message of the day must be 1 to 200 characters."),
                 chatcolour::Refusal);
        return;
    }
    // Saving comes before the log line and the announcement, so a failed save does not tell
    // players of a message that was not stored.
    if (!accounts_->setSetting(MOTD_KEY, text)) {
        sendChat(s, QStringLiteral("The message of the day could not be saved."),
                 chatcolour::Refusal);
        return;
    }
    qCInfo(lcServer).noquote() << s->character.name << "set the message of the day";
    players_.sendToAll(
        chatPacket(QStringLiteral("Message of the day changed to: ") + text, chatcolour::Motd));
}

} // namespace tolvar::server

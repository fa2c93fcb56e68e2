/*
 * Turns a typed chat line into server messages, local notices or changes of client state.
 * HandleChatKey trims the line and, on Enter, picks a route by its first character: a prefixed
 * message, a slash command or plain speech. Slash lines go to runCommand, which matches the
 * lower-cased first word and has refuse test the rank before a staff command acts. Both copies of
 * the line, in InputState and in the text box, are emptied after that, even when a command was
 * refused or misused.
 */
#include "ChatCommands.h"

#include "InputState.h"
#include "data/FixedText.h"
#include "data/GameState.h"
#include "data/Limits.h"
#include "data/Ports.h"
#include "data/ViewState.h"
#include "net/Senders.h"

#include <QRegularExpression>

#include <limits>

namespace tolvar {

namespace {

const QString kRefusal = QStringLiteral("You need to be a high enough staff member to do this!");

} // namespace

// The test looks at form only, not size: "-5" and "+7" pass, "", "+" and "1.5" do not.
// "99999999999" passes too, so a word can be numeric here and still be turned down by ToInt32.
bool IsNumericWord(const QString& word) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(word).hasMatch();
}

// On failure value keeps what the caller put there, so callers start it at a default and go by the
// return value.
bool ToInt32(const QString& word, int& value) {
    if (!IsNumericWord(word))
        return false;
    // Two limits apply: ok turns false when the digits overflow 64 bits, and the range test
    // catches what fits there but not in an int. "3000000000" parses with ok true, then fails
    // against the 32-bit maximum of 2147483647.
    bool ok = false;
    const qlonglong n = word.toLongLong(&ok, 10);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(n);
    return true;
}

ChatCommands::ChatCommands(GameState& state, ViewState& view, InputState& input, Senders& senders,
                           ChatLog& log, ChatCommandTargets& targets)
    : state_(state), view_(view), input_(input), senders_(senders), log_(log), targets_(targets) {}

// Without a local player the access is 0, so every staff command is refused, the lowest of them
// needing 1.
int ChatCommands::access() const {
    return state_.HasLocalPlayer() ? state_.GetPlayerAccess(state_.LocalPlayerIndex) : 0;
}

void ChatCommands::say(const QString& text, int colour) {
    log_.AppendChat(text, colour);
}

// True means "stop": the refusal has already been shown and the caller must not act. With access
// 1, refuse(1) is false and silent, while refuse(2) prints the message and returns true.
bool ChatCommands::refuse(int needed) {
    if (access() >= needed)
        return false;
    say(kRefusal, COLOUR_USAGE);
    return true;
}

void ChatCommands::HandleChatKey(int code) {
    // A line of blanks alone leaves at the test below, before anything is stored or cleared, even
    // on Enter. Past that test at least one character is certain, which at(0) further down relies
    // on.
    const QString line = TrimBlanks(input_.ChatLineText);
    if (line.isEmpty())
        return;
    // Only command matching uses the lower-cased copy; line keeps its case, so messages are sent
    // as they stood when this call began.
    const QString lower = line.toLower();
    input_.ChatLineText = lower;
    if (code != 13)
        return;

    const QChar first = line.at(0);
    if (first == QLatin1Char('\'')) {
        // A prefix with nothing behind it sends nothing, but the line is still cleared below.
        const QString text = line.mid(1);
        if (!text.isEmpty())
            senders_.SendBroadcastMessage(text);
    } else if (first == QLatin1Char('-')) {
        const QString text = line.mid(1);
        if (!text.isEmpty())
            senders_.SendEmoteMessage(text);
    } else if (first == QLatin1Char('!')) {
        playerMessage(line);
    } else if (first == QLatin1Char('"') && access() >= 2) {
        const QString text = line.mid(1);
        if (!text.isEmpty())
            senders_.SendGlobalAdminMessage(text);
    } else if (first == QLatin1Char('=') && access() >= 2) {
        const QString text = line.mid(1);
        if (!text.isEmpty())
            senders_.SendPrivateAdminMessage(text);
    } else if (first == QLatin1Char('/')) {
        // Both forms are handed over because commands match in lower case while /motd needs the
        // text as typed.
        runCommand(line, lower);
    } else {
        // Below staff rank a leading '"' or '=' is just part of the message.
        senders_.SendSayMessage(line);
    }

    input_.ChatLineText.clear();
    targets_.ClearChatLine();
}

// The name ends at the first space and the rest is the message: "!guest hi there" gives "guest"
// and "hi there". "!guest" alone has no message and gets the usage text. Further spaces stay in
// the message, and the name keeps its typed case, unlike names given to slash commands.
void ChatCommands::playerMessage(const QString& typedLine) {
    const QString rest = typedLine.mid(1);
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    const QString name = space < 0 ? rest : rest.left(space);
    const QString message = space < 0 ? QString() : rest.mid(space + 1);
    if (message.isEmpty()) {
        say(QStringLiteral("Usage: !playername (message)"), COLOUR_USAGE);
        return;
    }
    senders_.SendPlayerMessage(name, message);
}

void ChatCommands::runCommand(const QString& typedLine, const QString& lowerLine) {
    // Single spaces separate words; two in a row give an empty word.
    const QStringList words = lowerLine.split(QLatin1Char(' '));
    // The whole first word must be equal, so /ban and /banlist cannot be confused whatever their
    // order in the chain. A lone "/" matches no branch and ends at "Not a valid command!".
    const QString& command = words.at(0);
    const bool hasWord1 = words.size() > 1;
    const QString word1 = hasWord1 ? words.at(1) : QString();
    // Digits in the place of a name count as no name: "/kick 12" gets the usage text. Names come
    // from the lower-cased line, so "/kick Guest" sends "guest".
    const bool nameGiven = hasWord1 && !IsNumericWord(word1);
    auto usage = [this](const char* text) { say(QString::fromLatin1(text), COLOUR_USAGE); };

    // Commands anyone may use.
    if (command == QLatin1String("/help")) {
        say(QStringLiteral("Social Commands:"), COLOUR_HELP);
        say(QStringLiteral("'msghere = Broadcast Message"), COLOUR_HELP);
        say(QStringLiteral("-msghere = Emote Message"), COLOUR_HELP);
        say(QStringLiteral("!namehere msghere = Player Message"), COLOUR_HELP);
        say(QStringLiteral("Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, "
                           "/trade, /party, /join, /leave, /resetui"),
            COLOUR_HELP);
    } else if (command == QLatin1String("/info")) {
        if (nameGiven)
            senders_.SendQueryPlayerInfo(word1);
        else
            usage("Usage: /info (name)");
    } else if (command == QLatin1String("/who")) {
        senders_.SendRequestOnlineList();
    } else if (command == QLatin1String("/fps")) {
        // A local switch: nothing is sent to the server.
        view_.ShowFrameRate = !view_.ShowFrameRate;
    } else if (command == QLatin1String("/inv")) {
        targets_.ToggleInventoryPanel();
    } else if (command == QLatin1String("/stats")) {
        senders_.SendRequestStats();
    } else if (command == QLatin1String("/train")) {
        targets_.OpenTrainingDialog();
    } else if (command == QLatin1String("/trade")) {
        senders_.SendRequestTrade();
    } else if (command == QLatin1String("/party")) {
        if (nameGiven)
            senders_.SendPartyInvite(word1);
        else
            usage("Usage: /party (name)");
    } else if (command == QLatin1String("/join")) {
        senders_.SendJoinParty();
    } else if (command == QLatin1String("/leave")) {
        senders_.SendLeaveParty();
    } else if (command == QLatin1String("/resetui")) {
        targets_.ResetPanels();
    } else if (command == QLatin1String("/worldmap")) {
        targets_.OpenWorldMap();
    }
    // Access 1 and above.
    else if (command == QLatin1String("/admin")) {
        // The list below is fixed text and is not filtered by rank. Access 1 also sees /debug,
        // which needs 4; each command makes its own test when it is used.
        if (refuse(1))
            return;
        say(QStringLiteral("Social Commands:"), COLOUR_HELP);
        say(QStringLiteral("\"msghere = Global Admin Message"), COLOUR_HELP);
        say(QStringLiteral("=msghere = Private Admin Message"), COLOUR_HELP);
        say(QStringLiteral("Available Commands: /admin, /loc, /mapeditor, /warpmeto, /warptome, "
                           "/warpto, /setsprite, /mapreport, /kick, /ban, /edititem, /respawn, "
                           "/editnpc, /motd, /editshop, /editspell, /debug"),
            COLOUR_HELP);
    } else if (command == QLatin1String("/kick")) {
        if (refuse(1))
            return;
        if (nameGiven)
            senders_.SendKick(word1);
        else
            usage("Usage: /kick (name)");
    }
    // Access 2 and above.
    else if (command == QLatin1String("/loc")) {
        // No else is needed, as refuse has already told the user.
        if (!refuse(2))
            view_.ShowCoordinates = !view_.ShowCoordinates;
    } else if (command == QLatin1String("/mapeditor")) {
        if (!refuse(2))
            senders_.SendRequestMapEditor();
    } else if (command == QLatin1String("/warpmeto")) {
        if (refuse(2))
            return;
        if (nameGiven)
            senders_.SendWarpMeTo(word1);
        else
            usage("Usage: /warpmeto (name)");
    } else if (command == QLatin1String("/warptome")) {
        if (refuse(2))
            return;
        if (nameGiven)
            senders_.SendWarpToMe(word1);
        else
            usage("Usage: /warptome (name)");
    } else if (command == QLatin1String("/warpto")) {
        if (refuse(2))
            return;
        // There are three outcomes: "/warpto abc" shows the usage text, "/warpto 0" is an invalid
        // map number, and 1 to MAX_MAPS is sent. The order matters, since map holds the typed
        // number only after ToInt32 has succeeded.
        int map = 0;
        // A number too large for 32 bits gets the usage text like a word.
        if (!hasWord1 || !ToInt32(word1, map))
            usage("Usage: /warpto (map #)");
        else if (map >= 1 && map <= MAX_MAPS)
            senders_.SendWarpToMap(map);
        else
            usage("Invalid map number.");
    } else if (command == QLatin1String("/setsprite")) {
        if (refuse(2))
            return;
        // Whatever fits 32 bits is passed on, negative numbers included; a missing word, a
        // non-number or an oversized one gets the usage text.
        int sprite = 0;
        if (hasWord1 && ToInt32(word1, sprite))
            senders_.SendSetSprite(sprite);
        else
            usage("Usage: /setsprite (sprite #)");
    } else if (command == QLatin1String("/mapreport")) {
        if (!refuse(2))
            senders_.SendRequestMapReport();
    } else if (command == QLatin1String("/respawn")) {
        if (!refuse(2))
            senders_.SendRespawnMap();
    } else if (command == QLatin1String("/motd")) {
        if (refuse(2))
            return;
        // The typed case, and the space after the command stays in front.
        if (hasWord1)
            senders_.SendSetMotd(typedLine.mid(5));
        else
            usage("Usage: /motd (new motd)");
    } else if (command == QLatin1String("/banlist")) {
        if (!refuse(2))
            senders_.SendRequestBanList();
    } else if (command == QLatin1String("/ban")) {
        if (refuse(2))
            return;
        if (hasWord1)
            senders_.SendBan(word1);
        else
            usage("Usage: /ban (name)");
    }
    // Access 3 and above.
    else if (command == QLatin1String("/edititem")) {
        if (!refuse(3))
            senders_.SendRequestItemEditor();
    } else if (command == QLatin1String("/editnpc")) {
        if (!refuse(3))
            senders_.SendRequestNpcEditor();
    } else if (command == QLatin1String("/editshop")) {
        if (!refuse(3))
            senders_.SendRequestShopEditor();
    } else if (command == QLatin1String("/editspell")) {
        if (!refuse(3))
            senders_.SendRequestSpellEditor();
    }
    // Access 4.
    else if (command == QLatin1String("/setaccess")) {
        if (refuse(4))
            return;
        // The size test must come first, because words.at(2) needs a third word. "/setaccess guest
        // 3" passes, "/setaccess guest 256" fails the range and "/setaccess 12 3" fails on the
        // name. Words after the third are ignored.
        int level = -1;
        const bool ok = words.size() > 2 && nameGiven && ToInt32(words.at(2), level) &&
                        level >= 0 && level <= 255;
        if (ok)
            senders_.SendSetAccess(word1, level);
        else
            usage("Usage: /setaccess (name) (access)");
    } else if (command == QLatin1String("/destroybanlist")) {
        if (!refuse(4))
            senders_.SendDestroyBanList();
    } else if (command == QLatin1String("/debug")) {
        // Flips a flag in the client's own state; this branch sends nothing.
        if (!refuse(4))
            state_.PacketDebugMode = !state_.PacketDebugMode;
    } else {
        say(QStringLiteral("Not a valid command!"), COLOUR_HELP);
    }
}

} // namespace tolvar

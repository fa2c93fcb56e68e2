// Every chat line the server writes must read on the client's black chat
// box: its colour, taken from the client's own sixteen-colour palette, has a
// contrast of at least 4.5:1 against black.

#include "ServerFixture.h"

#include "net/ServerProtocol.h"
#include "render/Palette.h"

#include <QColor>

#include <cmath>

using namespace tolvar;
using namespace tolvar::server;

namespace {

// Relative luminance and contrast as the web's accessibility rules define them.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double ContrastOnBlack(int colourNumber) {
    const QColor c = PaletteColour(colourNumber);
    const double luminance =
        0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
    return (luminance + 0.05) / 0.05;
}

constexpr double kReadable = 4.5;

TEST(ChatColours, ThePaletteSumsComeOutAsExpected) {
    // Dark red, the colour refusals used to have, and white.
    EXPECT_NEAR(ContrastOnBlack(4), 1.92, 0.01);
    EXPECT_NEAR(ContrastOnBlack(15), 21.0, 0.01);
}

TEST(ChatColours, EveryKindOfChatLineReadsOnBlack) {
    const std::pair<const char*, int> kinds[] = {
        {"say", chatcolour::Say},
        {"emote", chatcolour::Emote},
        {"broadcast", chatcolour::Broadcast},
        {"private", chatcolour::Private},
        {"global admin", chatcolour::GlobalAdmin},
        {"private admin", chatcolour::PrivateAdmin},
        {"notice", chatcolour::Notice},
        {"join and leave", chatcolour::JoinLeave},
        {"message of the day", chatcolour::Motd},
        {"who", chatcolour::Who},
        {"refusal", chatcolour::Refusal},
        {"staff", chatcolour::Staff},
    };
    for (const auto& [kind, colour] : kinds)
        EXPECT_GE(ContrastOnBlack(colour), kReadable) << kind << " in colour " << colour;
}

// What players meet in their first minutes, as the wire carries it.
class ChatLinesOnTheWire : public TwoPlayersTest {};

TEST_F(ChatLinesOnTheWire, AllReadOnBlack) {
    start(2);
    const QByteArrayList requests = {
        "8\x01hello\x02",           // say
        "9\x01waves\x02",           // emote
        "10\x01to all\x02",         // broadcast
        "13\x01mira\x01psst\x02",   // private message
        "13\x01nobody\x01psst\x02", // to nobody: refused
        "11\x01notice\x02",         // global admin
        "12\x01staff only\x02",     // private admin
        "51\x02",                   // who
        "28\x02",                   // nothing to pick up
        "53\x02",                   // no shop here
        "61\x01"
        "1\x02",          // no spell in that slot
        "17\x02",         // an attack in town
        "19\x01mira\x02", // player info
        "56\x01"
        "9\x01"
        "6\x02", // looking at the own tile
        "18\x01"
        "0\x02", // no training points
        "50\x01mira\x01"
        "9\x02", // a level out of range
    };
    for (const QByteArray& r : requests)
        a->send(r);
    a->send("8\x01last\x02");
    QList<std::pair<QByteArray, int>> lines;
    for (ScriptedClient* c : {a.get(), b.get()}) {
        while (std::optional<QByteArray> p = c->next(500)) {
            if (!p->startsWith("27\x01"))
                continue;
            const QByteArrayList f = p->split('\x01');
            lines.append({f.value(1), f.value(2).toInt()});
            if (c == a.get() && f.value(1).endsWith("last"))
                break;
        }
    }
    EXPECT_GE(lines.size(), 15);
    QSet<int> colours;
    for (const auto& [text, colour] : lines) {
        colours.insert(colour);
        EXPECT_GE(ContrastOnBlack(colour), kReadable)
            << "\"" << text.toStdString() << "\" in colour " << colour;
    }
    // Refusals were among them.
    EXPECT_TRUE(colours.contains(chatcolour::Refusal));
}

} // namespace

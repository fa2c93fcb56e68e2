#pragma once

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "data/ViewState.h"
#include "game/InputState.h"
#include "net/PacketSink.h"
#include "net/Senders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Packet text is written out literally: S before each field, E at the end.
#define S "\x01"
#define E "\x02"

namespace tolvar::testing {

// Widgets need an application object; one serves every test of the binary.
inline void EnsureApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_game";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The first base of a rig of widgets: the application exists before any
// widget does.
struct WithApplication {
    WithApplication() { EnsureApplication(); }
};

class RecordingSink : public PacketSink {
public:
    void SendPacket(const QByteArray& packet) override { packets.append(packet); }
    QList<QByteArray> packets;
};

struct ChatLine {
    QString text;
    int colour;
    bool operator==(const ChatLine&) const = default;
};

class RecordingChatLog : public ChatLog {
public:
    void AppendChat(const QString& text, int colour) override { lines.append({text, colour}); }
    QList<ChatLine> lines;
};

// A local player in slot 1, standing on (5, 5) of map 1 on a walkable map,
// alone on it, with movement enabled.
struct World {
    GameState state;
    ViewState view;
    InputState input;
    ManualClock clock{100000};
    RecordingSink sink;
    Senders senders{sink, state};
    RecordingChatLog log;

    World() {
        state.LocalPlayerIndex = 1;
        state.PlayerHighIndex = 1;
        state.SetPlayerName(1, QStringLiteral("Hero"));
        PlaceLocal(5, 5);
        state.Player[1].Map = 1;
        state.MapPlayerList[1] = 1;
        state.MapPlayerCount = 1;
        state.MovementEnabled = true;
    }
    PlayerRecord& me() { return state.Player[1]; }
    void PlaceLocal(int x, int y) {
        me().X = static_cast<std::uint8_t>(x);
        me().Y = static_cast<std::uint8_t>(y);
    }
    // Another player on the map, listed in the map's player list.
    PlayerRecord& AddPlayer(int slot, int x, int y) {
        state.SetPlayerName(slot, QStringLiteral("Other%1").arg(slot));
        PlayerRecord& p = state.Player[slot];
        p.Map = 1;
        p.X = static_cast<std::uint8_t>(x);
        p.Y = static_cast<std::uint8_t>(y);
        state.MapPlayerList[++state.MapPlayerCount] = slot;
        if (slot > state.PlayerHighIndex)
            state.PlayerHighIndex = static_cast<std::int16_t>(slot);
        return p;
    }
    void Hold(int dir) {
        input.HeldUp = dir == DIR_UP;
        input.HeldDown = dir == DIR_DOWN;
        input.HeldLeft = dir == DIR_LEFT;
        input.HeldRight = dir == DIR_RIGHT;
    }
    QList<QByteArray> TakePackets() { return std::exchange(sink.packets, {}); }
};

} // namespace tolvar::testing

#pragma once

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/Dispatcher.h"
#include "net/HandlerContext.h"
#include "net/HookHost.h"
#include "net/PacketSink.h"
#include "net/Senders.h"
#include "net/handlers/Handlers.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

namespace tolvar::test {

using Handler = bool (*)(HandlerContext&, FieldReader&);

// Joins fields with code 1, for packets too long to write out by hand.
QByteArray Join(std::initializer_list<QByteArray> parts);
// `count` copies of `field`, each preceded by code 1.
QByteArray Repeat(const QByteArray& field, int count);

// A map data packet with every field "0" except those given (field number, text).
QByteArray MapDataPacket(const QList<std::pair<int, QByteArray>>& set);

// Remembers every packet sent.
class RecordingSink : public PacketSink {
public:
    void SendPacket(const QByteArray& packet) override { sent << packet; }
    QList<QByteArray> sent;
};

// Every hook set to note its call, with its arguments, in `calls`.
struct RecordingHost {
    RecordingHost();
    HookHost host;
    QStringList calls;
    // The lines of the last list-showing hook.
    QStringList lines;
    // What CurrentEditorMode answers; the index hook sets it and closing the
    // map editor clears it, as the editors do.
    int editorMode = EDITOR_NONE;
};

// Every field of the game state as text, so two states compare whole.
QString DumpState(const GameState& state);

class HandlerTest : public ::testing::Test {
protected:
    HandlerTest();

    // Hands one packet as the server writes it, without its terminator
    // ("10\x01" "200\x01" "250"), to the dispatcher, as the link does;
    // true when `handler`, which the table must name for its number, took
    // it as well formed. A wrong row in the table fails here.
    bool Run(Handler handler, const QByteArray& packetText);

    GameState state;
    RecordingHost rec;
    RecordingSink sink;
    Senders senders{sink, state};
    QTemporaryDir dir;
    MapCache cache{dir.path()};
    ManualClock clock{1000};
    HandlerContext ctx{state, rec.host, senders, cache, clock};
    Dispatcher dispatcher{ctx};
};

} // namespace tolvar::test

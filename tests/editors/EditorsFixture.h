#pragma once

// A game window with the editors wired as the client wires them, art made
// in the test (two tile sheets, the editor cursor, an item picture, a
// sprite sheet and a four-frame spell strip), a map cache in a temporary
// folder, a recording packet sink and a scripted prompter.

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "data/Ports.h"
#include "data/ViewState.h"
#include "editors/Editors.h"
#include "game/Game.h"
#include "net/HookHost.h"
#include "net/PacketSink.h"
#include "net/Senders.h"
#include "render/SurfaceStore.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

// Packet text is written out literally: S before each field, E at the end.
#define S "\x01"
#define E "\x02"

namespace tolvar::test {

void EnsureApplication();

class RecordingSink : public PacketSink {
public:
    void SendPacket(const QByteArray& packet) override { packets.append(packet); }
    QList<QByteArray> packets;
};

class NullChat : public ChatLog {
public:
    void AppendChat(const QString& text, int) override { lines << text; }
    QStringList lines;
};

// Remembers every message box; answers questions from `answers` (No when
// it runs out).
class ScriptedPrompter : public Prompter {
public:
    void Inform(const QString& text, const QString& title) override {
        texts << text;
        titles << title;
    }
    bool Confirm(const QString& text, const QString& title) override {
        texts << text;
        titles << title;
        if (whileOpen)
            std::exchange(whileOpen, {})();
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    QStringList texts;
    QStringList titles;
    std::deque<bool> answers;
    // Runs once while the next question is open (packets handled under it).
    std::function<void()> whileOpen;
};

// Runs `action` on the next turn of the event loop: the modal window opened
// right after then is open, and the action can work its controls.
void WhenModal(std::function<void()> action);

struct EditorsWorld {
    EditorsWorld();
    ~EditorsWorld();

    QTemporaryDir dir;
    ManualClock clock{100000};
    GameState state;
    ViewState view;
    RecordingSink sink;
    Senders senders{sink, state};
    NullChat chat;
    ScriptedPrompter prompter;
    std::unique_ptr<MapCache> cache;
    std::unique_ptr<SurfaceStore> store;
    std::unique_ptr<Game> game;
    HookHost host;
    std::unique_ptr<Editors> editors;
    int tileSetLoads = 0;

    QList<QByteArray> TakePackets();
    // The fields of a packet, the number first.
    static QList<QByteArray> Fields(const QByteArray& packet);
};

} // namespace tolvar::test

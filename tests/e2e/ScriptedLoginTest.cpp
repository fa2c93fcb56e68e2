#include "shell/ClientFixture.h"

#include "shell/ClickLabel.h"
#include "shell/MenuScreens.h"
#include "shell/StatusWindow.h"
#include "support/EventWait.h"
#include "support/WorldScript.h"

#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/PictureButton.h"
#include "render/GameView.h"
#include "render/SurfaceStore.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTimer>

namespace tolvar::testing {
namespace {

// Where the scripted server lets the link drop.
enum class Drop {
    Never,
    AfterLogin,         // the log-in arrives, no answer
    MidCharacterList,   // half the character list, then nothing
    AfterCharacterList, // the list shows; then "New Character"
    AfterUseCharacter,  // the choice arrives, no answer
    AfterLoginAccepted, // "Receiving game data..." shows
    InGame,             // the game window shows
    AfterMapCheck,      // the client has asked for the map
    MidMapData,         // half the map data
    GameWindowClosed,   // not a drop: the player closes the game window
};

// What one run of the exchange left behind.
struct Outcome {
    QStringList characterLines;
    bool gameWindowShown = false;
    bool frameLoopRan = false;
    bool menusUnloaded = false;
    bool chatLineFocused = false;
    QByteArray firstMapCheckReply;
    bool movementBeforeDone = true;
    bool movementAfterDone = false;
    bool tileSheetLoaded = false;
    QByteArray secondMapCheckReply;
    QByteArray mapFile;
    QByteArray allSent;
};

class EndToEnd : public ClientFixture {
protected:
    const MenuWindows& w() { return client->windows(); }

    // Sends the packets `chunk` bytes at a time (0: all at once). With a drop
    // in the middle, only the first half goes out and the link is cut.
    void Send(const QByteArray& bytes, bool dropHalfway = false) {
        if (dropHalfway) {
            peer.send(bytes.left(bytes.size() / 2), chunk);
            peer.disconnectClient();
            return;
        }
        peer.send(bytes, chunk);
    }
    bool WaitForPacket(const QByteArray& exact) { return peer.waitForPacket(exact, 10000); }

    // The whole log-in and the first map, driven through the real windows.
    // Returns at the drop, or when the game has ended.
    Outcome Run(Drop drop) {
        Outcome out;
        StartClient();
        Click(w().mainMenu->lblLogin);
        w().login->txtName->setText("Arn");
        w().login->txtPassword->setText("secret");
        Click(w().login->lblConnect);
        EXPECT_TRUE(WaitForPacket("4\x01"
                                  "Arn\x01"
                                  "secret\x01"
                                  "4\x01"
                                  "0\x01"
                                  "0"));
        if (drop == Drop::AfterLogin) {
            peer.disconnectClient();
            return out;
        }
        Send(CharacterListPacket({"Arn", "", ""}), drop == Drop::MidCharacterList);
        if (drop == Drop::MidCharacterList)
            return out;
        EXPECT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }));
        for (int i = 0; i < w().chars->lstChars->count(); ++i)
            out.characterLines << w().chars->lstChars->item(i)->text();
        if (drop == Drop::AfterCharacterList) {
            peer.disconnectClient();
            EXPECT_TRUE(tolvar::test::waitUntil([&] { return !client->link().IsLinkConnected(); }));
            Click(w().chars->lblNewCharacter);
            return out;
        }
        Click(w().chars->lblUseCharacter);
        EXPECT_TRUE(WaitForPacket("7\x01"
                                  "1"));
        if (drop == Drop::AfterUseCharacter) {
            peer.disconnectClient();
            return out;
        }

        const QByteArray enter = EnterGamePackets(1, 1, 5, 5);
        const qsizetype accepted = enter.indexOf('\x02') + 1;
        Send(enter.left(accepted));
        EXPECT_TRUE(tolvar::test::waitUntil(
            [&] { return w().status->StatusText() == "Receiving game data..."; }));
        EXPECT_EQ(client->state().LocalPlayerIndex, 1);
        if (drop == Drop::AfterLoginAccepted) {
            peer.disconnectClient();
            return out;
        }

        // From the join-game packet on, the client runs its frame loop inside
        // the dispatch; the rest of the exchange runs from a timer inside it.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!client->game().frameLoop().IsRunning())
                return;
            poll.stop();
            InGame(drop, out);
        });
        poll.start();
        Send(enter.mid(accepted));
        EXPECT_TRUE(tolvar::test::waitUntil([&] { return exitCalls > 0; }, 30000));
        out.allSent = peer.received();
        return out;
    }

    void InGame(Drop drop, Outcome& out) {
        GameWindow& game = client->gameWindow();
        out.gameWindowShown = game.isVisible() && !w().status->isVisible();
        out.chatLineFocused = game.focusWidget() == game.txtMyChat;
        out.menusUnloaded = !w().mainMenu->IsLoaded() && !w().login->IsLoaded() &&
                            !w().newAccount->IsLoaded() && !w().deleteAccount->IsLoaded();
        // Frames are drawn and shown while we wait here.
        tolvar::test::waitUntil([&] { return !game.picScreen->Frame().isNull(); }, 2000);
        out.frameLoopRan = !game.picScreen->Frame().isNull() && client->state().GameRunning;
        if (drop == Drop::InGame) {
            peer.disconnectClient();
            return;
        }
        if (drop == Drop::GameWindowClosed) {
            game.close();
            return;
        }

        const qsizetype before = peer.packets().size();
        Send(CheckForMapPacket(1, 5));
        tolvar::test::waitUntil([&] { return peer.packets().size() > before; }, 5000);
        if (peer.packets().size() > before)
            out.firstMapCheckReply = peer.packets()[before];
        if (drop == Drop::AfterMapCheck) {
            peer.disconnectClient();
            return;
        }

        const QString mapFile = dir.filePath("cache/maps/map1.map");
        Send(MapDataPacket(1, 5), drop == Drop::MidMapData);
        if (drop == Drop::MidMapData)
            return;
        tolvar::test::waitUntil([&] { return QFileInfo(mapFile).size() == 2926; }, 5000);
        QFile f(mapFile);
        if (f.open(QIODevice::ReadOnly))
            out.mapFile = f.readAll();

        out.movementBeforeDone = client->state().MovementEnabled;
        Send(MapContentsAndDonePackets());
        tolvar::test::waitUntil([&] { return client->state().MovementEnabled; }, 5000);
        out.movementAfterDone = client->state().MovementEnabled && !client->state().MapPending;
        out.tileSheetLoaded = client->surfaces().TileSetSurface.IsLoaded();

        const qsizetype again = peer.packets().size();
        Send(CheckForMapPacket(1, 5));
        tolvar::test::waitUntil([&] { return peer.packets().size() > again; }, 5000);
        if (peer.packets().size() > again)
            out.secondMapCheckReply = peer.packets()[again];

        // The end: the server goes away.
        peer.disconnectClient();
    }

    // Before the game, a drop leaves the status window (which Esc always
    // leaves for the main menu), or the server-down message where the menu
    // action's check sees it.
    void ExpectBackAtTheMainMenu(bool serverDownMessage) {
        if (serverDownMessage) {
            EXPECT_EQ(prompter.boxes.size(), 1);
            if (!prompter.boxes.isEmpty()) {
                EXPECT_TRUE(
                    prompter.boxes[0].text.startsWith("Sorry, the server seems to be down."));
            }
        } else {
            EXPECT_TRUE(prompter.boxes.isEmpty());
            EXPECT_TRUE(w().status->isVisible());
            QTest::keyClick(w().status, Qt::Key_Escape);
        }
        EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
        EXPECT_EQ(exitCalls, 0);
    }

    int chunk = 0;
};

void ExpectFullGame(const Outcome& o) {
    EXPECT_EQ(o.characterLines, (QStringList{"Arn a level 12 Warrior", "Free Character Slot",
                                             "Free Character Slot"}));
    EXPECT_TRUE(o.gameWindowShown);
    EXPECT_TRUE(o.menusUnloaded);
    EXPECT_TRUE(o.chatLineFocused);
    EXPECT_TRUE(o.frameLoopRan);
    EXPECT_EQ(o.firstMapCheckReply, "27\x01y");
    ASSERT_EQ(o.mapFile.size(), 2926);
    EXPECT_EQ(o.mapFile.left(20), "Testmap             ");
    EXPECT_EQ(o.mapFile.mid(20, 4), QByteArray("\x05\x00\x00\x00", 4)); // revision
    EXPECT_EQ(o.mapFile.at(24), 0);                                     // moral
    EXPECT_EQ(o.mapFile.mid(25, 2), QByteArray("\x01\x00", 2));         // tile set
    EXPECT_EQ(o.mapFile.at(35), 1);                                     // music
    // Column 3 of row 0: a wall (ground 1, mask 8, blocked).
    EXPECT_EQ(o.mapFile.mid(86, 15), QByteArray("\x01\x00\x08\x00\x00\x00\x00\x00\x01"
                                                "\x00\x00\x00\x00\x00\x00",
                                                15));
    // Column 3 of row 2, at 41 + 15 * 35: grass only.
    EXPECT_EQ(o.mapFile.mid(566, 15), QByteArray("\x01\x00\x00\x00\x00\x00\x00\x00\x00"
                                                 "\x00\x00\x00\x00\x00\x00",
                                                 15));
    EXPECT_EQ(o.mapFile.mid(2921), QByteArray(5, '\0'));
    EXPECT_FALSE(o.movementBeforeDone);
    EXPECT_TRUE(o.movementAfterDone);
    EXPECT_EQ(o.secondMapCheckReply, "27");
}

TEST_F(EndToEnd, LogInToTheFirstMapAndLoseTheLink) {
    const Outcome o = Run(Drop::Never);
    ExpectFullGame(o);
    // The first bytes on the wire are exactly the log-in.
    EXPECT_TRUE(o.allSent.startsWith("4\x01"
                                     "Arn\x01"
                                     "secret\x01"
                                     "4\x01"
                                     "0\x01"
                                     "0\x02"
                                     "7\x01"
                                     "1\x02"));
    EXPECT_EQ(exitCalls, 1);
    EXPECT_EQ(statusAtExit, "Destroying game data...");
    EXPECT_TRUE(VisibleWindows().isEmpty());
    EXPECT_EQ(prompter.texts(), QStringList{"The connection to the server was lost."});
}

// The same with the art the build generates beside the program: every
// picture the first map needs loads, and nothing is reported missing.
TEST_F(EndToEnd, LogInWithTheGeneratedArt) {
    const QString programDir = QStringLiteral(TOLVAR_TEST_PROGRAM_DIR);
    ASSERT_TRUE(QFileInfo(programDir + "/gfx/tiles1.bmp").isFile())
        << "no generated art in " << programDir.toStdString();
    options.DataDir = programDir;
    const Outcome o = Run(Drop::Never);
    ExpectFullGame(o);
    EXPECT_TRUE(o.tileSheetLoaded);
    EXPECT_EQ(prompter.texts(), QStringList{"The connection to the server was lost."});
    EXPECT_EQ(statusAtExit, "Destroying game data...");
}

TEST_F(EndToEnd, ByteByByteGivesTheSameResult) {
    const Outcome whole = Run(Drop::Never);
    client.reset();
    QFile::remove(dir.filePath("cache/maps/map1.map"));
    peer.clearReceived();
    exitCalls = 0;
    chunk = 1;
    const Outcome bytes = Run(Drop::Never);
    ExpectFullGame(bytes);
    EXPECT_EQ(bytes.mapFile, whole.mapFile);
    EXPECT_EQ(bytes.allSent, whole.allSent);
    EXPECT_EQ(statusAtExit, "Destroying game data...");
}

// A server sends the join-game packet and what follows it in one piece; the
// packets behind it are handled from inside the frame loop all the same.
TEST_F(EndToEnd, PacketsBehindTheJoinGameInTheSameReadAreHandled) {
    StartClient();
    Click(w().mainMenu->lblLogin);
    w().login->txtName->setText("Arn");
    w().login->txtPassword->setText("secret");
    Click(w().login->lblConnect);
    ASSERT_TRUE(peer.waitForPacket([](const QByteArray& p) { return p.startsWith("4\x01"); }));
    peer.send(CharacterListPacket({"Arn", "", ""}));
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }));
    Click(w().chars->lblUseCharacter);
    ASSERT_TRUE(peer.waitForPacket("7\x01"
                                   "1"));
    QByteArray reply;
    peer.onPacket = [&](const QByteArray& p) {
        if (p.startsWith("27"))
            reply = p;
        if (!reply.isEmpty())
            peer.disconnectClient();
    };
    // Without an answer the game would run on: the link goes after a while.
    QTimer::singleShot(3000, &peer, [&] { peer.disconnectClient(); });
    peer.send(EnterGamePackets(1, 1, 5, 5) + CheckForMapPacket(1, 3));
    EXPECT_TRUE(tolvar::test::waitUntil([&] { return exitCalls > 0; }, 10000));
    EXPECT_EQ(reply, "27\x01y");
    peer.onPacket = nullptr;
}

// The quit button is the one way out of the game that keeps the program: the
// main menu comes back loaded anew, and the next game starts with an empty log.
TEST_F(EndToEnd, QuitReturnsToTheMainMenuAndTheNextGameStartsAfresh) {
    StartClient();
    int games = 0;
    QString chatAtStart;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!client->game().frameLoop().IsRunning() || client->state().GameRunning == false)
            return;
        poll.stop();
        ++games;
        GameWindow& game = client->gameWindow();
        chatAtStart = game.txtChat->toPlainText();
        peer.send("28\x01"
                  "Welcome to Tolvar\x01"
                  "14\x02");
        tolvar::test::waitUntil([&] { return game.txtChat->toPlainText().contains("Welcome"); });
        Click(game.picQuitButton);
    });
    for (int round = 1; round <= 2; ++round) {
        Click(w().mainMenu->lblLogin);
        EXPECT_EQ(w().login->txtName->text(), round == 1 ? "" : "Arn");
        w().login->txtName->setText("Arn");
        w().login->txtPassword->setText("secret");
        Click(w().login->lblConnect);
        ASSERT_TRUE(peer.waitForPacket([](const QByteArray& p) { return p.startsWith("4\x01"); }));
        peer.send(CharacterListPacket({"Arn", "", ""}));
        ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }));
        Click(w().chars->lblUseCharacter);
        ASSERT_TRUE(peer.waitForPacket("7\x01"
                                       "1"));
        poll.start();
        peer.send(EnterGamePackets(1, 1, 5, 5));
        ASSERT_TRUE(peer.waitForPacket("62", 10000));
        EXPECT_TRUE(tolvar::test::waitUntil([&] { return w().mainMenu->isVisible(); }));
        EXPECT_EQ(games, round);
        EXPECT_EQ(chatAtStart, "");
        EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
        EXPECT_TRUE(client->gameWindow().txtChat->toPlainText().isEmpty());
        EXPECT_TRUE(client->state().MapPending);
        EXPECT_FALSE(client->game().frameLoop().BackToMenuRequested());
        EXPECT_TRUE(tolvar::test::waitUntil([&] { return !peer.hasClient(); }));
        peer.clearReceived();
    }
    EXPECT_EQ(exitCalls, 0);
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

class LinkDropped : public EndToEnd, public ::testing::WithParamInterface<Drop> {};

TEST_P(LinkDropped, BeforeOrInTheGame) {
    const Drop drop = GetParam();
    Run(drop);
    switch (drop) {
    case Drop::AfterCharacterList:
        // "New Character" does not connect; its check finds the link down.
        ExpectBackAtTheMainMenu(true);
        break;
    case Drop::AfterLogin:
    case Drop::MidCharacterList:
    case Drop::AfterUseCharacter:
    case Drop::AfterLoginAccepted:
        tolvar::test::waitUntil([&] { return !client->link().IsLinkConnected(); });
        ExpectBackAtTheMainMenu(false);
        break;
    default:
        // In the game there is no way back: the client shuts down.
        EXPECT_EQ(exitCalls, 1);
        EXPECT_EQ(statusAtExit, "Destroying game data...");
        EXPECT_TRUE(VisibleWindows().isEmpty());
        EXPECT_EQ(prompter.texts(), drop == Drop::GameWindowClosed
                                        ? QStringList()
                                        : QStringList{"The connection to the server was lost."});
        break;
    }
    if (drop == Drop::MidMapData) {
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("cache/maps/map1.map")));
    }
}

INSTANTIATE_TEST_SUITE_P(EachStep, LinkDropped,
                         ::testing::Values(Drop::AfterLogin, Drop::MidCharacterList,
                                           Drop::AfterCharacterList, Drop::AfterUseCharacter,
                                           Drop::AfterLoginAccepted, Drop::InGame,
                                           Drop::AfterMapCheck, Drop::MidMapData,
                                           Drop::GameWindowClosed));

} // namespace
} // namespace tolvar::testing

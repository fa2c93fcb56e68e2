// The real client against the real tolvar-server: a new account and a new
// character made through the client's own screens, the game entered, one
// step taken with the arrow key, and a second player on a plain socket sees
// that step.

#include "RealServerFixture.h"

#include "data/Enums.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/PictureButton.h"
#include "render/GameView.h"
#include "shell/ClickLabel.h"
#include "shell/MenuScreens.h"
#include "shell/StatusWindow.h"
#include "support/EventWait.h"
#include "support/TestPostgres.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace tolvar::testing {
namespace {

QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The packet numbers, for a failure message.
QString Numbers(const QList<QByteArray>& packets) {
    QStringList numbers;
    for (const QByteArray& p : packets)
        numbers << QString::number(packetNumber(p));
    return numbers.join(u' ');
}

QList<QByteArray> FieldsOf(const QByteArray& packet) {
    return packet.split('\x01');
}

// One step the client can take from where it stands, chosen from the map the
// server sent it: a plain floor tile with nobody on it and no NPC next to it
// (one might wander in before the server sees the step).
struct StepChoice {
    int dir = -1;
    int key = 0;
    int toX = 0;
    int toY = 0;
};

std::optional<StepChoice> ChooseStep(const GameState& s) {
    const PlayerRecord& me = s.LocalPlayer();
    const struct {
        int dir, key, dx, dy;
    } options[] = {{DIR_RIGHT, Qt::Key_Right, 1, 0},
                   {DIR_LEFT, Qt::Key_Left, -1, 0},
                   {DIR_DOWN, Qt::Key_Down, 0, 1},
                   {DIR_UP, Qt::Key_Up, 0, -1}};
    for (const auto& o : options) {
        const int x = me.X + o.dx;
        const int y = me.Y + o.dy;
        if (!IsOnMap(x, y))
            continue;
        const int type = s.Map.Tile(x, y).Type;
        if (type != TILE_TYPE_WALKABLE && type != TILE_TYPE_ITEM && type != TILE_TYPE_NPCAVOID)
            continue;
        bool taken = false;
        for (int i = 1; i <= s.MapPlayerCount; ++i) {
            const PlayerRecord& p = s.Player[s.MapPlayerList[i]];
            taken = taken || (p.X == x && p.Y == y);
        }
        for (int n = 1; n <= MAX_MAP_NPCS; ++n) {
            const MapNpcRecord& npc = s.MapNpc[n];
            taken = taken || (npc.Num != 0 && std::abs(npc.X - x) + std::abs(npc.Y - y) <= 1);
        }
        if (!taken)
            return StepChoice{o.dir, o.key, x, y};
    }
    return std::nullopt;
}

class PlayThrough : public RealServerFixture {
protected:
    const MenuWindows& w() { return client->windows(); }

    // A new account and character in the client, into the game, a step, and
    // Mira (already there) sees it.
    void NewAccountNewCharacterEnterAndStep();

    // Mira enters the town on a plain socket, before the client comes.
    void EnterMira(ScriptedClient& mira) {
        ASSERT_TRUE(mira.isConnected());
        mira.send("2\x01"
                  "bob\x01"
                  "secret\x02");
        ASSERT_EQ(mira.nextOf(1, nullptr, SERVER_ANSWER_MS),
                  QByteArray("1\x01"
                             "Your account has been created. You can log in now."));
        mira.send("4\x01"
                  "bob\x01"
                  "secret\x01"
                  "4\x01"
                  "0\x01"
                  "0\x02");
        ASSERT_EQ(mira.nextOf(2, nullptr, SERVER_ANSWER_MS), QByteArray("2\x01\x01\x01"
                                                                        "0\x01\x01\x01"
                                                                        "0\x01\x01\x01"
                                                                        "0"));
        mira.send("5\x01"
                  "Mira\x01"
                  "0\x01"
                  "1\x01"
                  "1\x02");
        ASSERT_EQ(mira.nextOf(2, nullptr, SERVER_ANSWER_MS), QByteArray("2\x01"
                                                                        "Mira\x01"
                                                                        "Warrior\x01"
                                                                        "1\x01\x01\x01"
                                                                        "0\x01\x01\x01"
                                                                        "0"));
        mira.send("7\x01"
                  "1\x02");
        ASSERT_EQ(mira.nextOf(3, nullptr, SERVER_ANSWER_MS), QByteArray("3\x01"
                                                                        "1"));
        miraClasses = mira.nextOf(5, nullptr, SERVER_ANSWER_MS).value_or(QByteArray());
        const std::optional<QByteArray> check = mira.nextOf(22, nullptr, SERVER_ANSWER_MS);
        ASSERT_TRUE(check);
        ASSERT_TRUE(check->startsWith("22\x01"
                                      "1\x01"));
        mira.send("27\x01"
                  "y\x02");
        ASSERT_TRUE(mira.nextOf(26, nullptr, SERVER_ANSWER_MS))
            << Numbers(mira.packets()).toStdString();
    }

    // From the main menu to the character list holding Arn: a new account,
    // the log-in, the new-character screen with the server's classes.
    void CreateAccountAndCharacter() {
        ASSERT_TRUE(w().mainMenu->isVisible());
        Click(w().mainMenu->lblNewAccount);
        Type(w().newAccount->txtName, QStringLiteral("alice"));
        Type(w().newAccount->txtPassword, QStringLiteral("secret"));
        Type(w().newAccount->txtRetype, QStringLiteral("secret"));
        Click(w().newAccount->lblConnect);
        ASSERT_TRUE(tolvar::test::waitUntil([&] { return !prompter.boxes.isEmpty(); }, 20000));
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral(
                                        "Your account has been created. You can log in now.")});
        EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Tolvar 4"));
        EXPECT_TRUE(tolvar::test::waitUntil(
            [&] { return VisibleWindows() == QStringList{"frmMainMenu"}; }));

        Click(w().mainMenu->lblLogin);
        Type(w().login->txtName, QStringLiteral("alice"));
        Type(w().login->txtPassword, QStringLiteral("secret"));
        Click(w().login->lblConnect);
        ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }, 20000));
        EXPECT_EQ(
            Lines(w().chars->lstChars),
            (QStringList{"Free Character Slot", "Free Character Slot", "Free Character Slot"}));
        EXPECT_FALSE(w().status->isVisible());

        Click(w().chars->lblNewCharacter);
        ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().newChar->isVisible(); }, 10000));
        // The same classes, with the first one's values, as the server sent
        // them to Mira on her way in.
        ASSERT_FALSE(miraClasses.isEmpty());
        const QList<QByteArray> classes = FieldsOf(miraClasses);
        ASSERT_GE(classes.size(), 10);
        QStringList names;
        for (int c = 0; 2 + 8 * c < classes.size(); ++c)
            names << QString::fromLatin1(classes[2 + 8 * c]);
        EXPECT_EQ(classes[1], QByteArray::number(names.size()));
        EXPECT_EQ(Items(w().newChar->cmbClass).join(u'|'), names.join(u'|'));
        EXPECT_EQ(names.first(), "Warrior");
        EXPECT_EQ(w().newChar->lblHP->text().toLatin1(), classes[3]);
        EXPECT_EQ(w().newChar->lblMP->text().toLatin1(), classes[4]);
        EXPECT_EQ(w().newChar->lblSP->text().toLatin1(), classes[5]);
        EXPECT_EQ(w().newChar->lblStrength->text().toLatin1(), classes[6]);
        EXPECT_EQ(w().newChar->lblDefense->text().toLatin1(), classes[7]);
        EXPECT_EQ(w().newChar->lblSpeed->text().toLatin1(), classes[8]);
        EXPECT_EQ(w().newChar->lblMagic->text().toLatin1(), classes[9]);

        Type(w().newChar->txtName, QStringLiteral("Arn"));
        Click(w().newChar->lblAddChar);
        ASSERT_TRUE(tolvar::test::waitUntil(
            [&] {
                return w().chars->isVisible() && w().chars->lstChars->count() > 0 &&
                       w().chars->lstChars->item(0)->text() != "Free Character Slot";
            },
            10000));
        EXPECT_EQ(
            Lines(w().chars->lstChars),
            (QStringList{"Arn a level 1 Warrior", "Free Character Slot", "Free Character Slot"}));
        EXPECT_EQ(w().chars->lstChars->currentRow(), 0);
    }

    // One part of the game: polled every few milliseconds from inside the
    // frame loop until it returns true. It must not wait itself, or the frame
    // loop (key polling, steps, drawing) stands still meanwhile.
    using InGameStep = std::function<bool()>;

    // "Use Character", then the steps in order, each within 10 s (the first
    // within 20 s, it waits for the whole log-in), then the quit button. The
    // client runs the game inside the join-game packet's dispatch, so the
    // steps run from a timer that fires in the frame loop's event processing.
    // Returns once the game has ended.
    void PlayInGame(const QList<InGameStep>& steps) {
        GameWindow& game = client->gameWindow();
        qsizetype current = 0;
        bool ended = false;
        QDeadlineTimer deadline(20000);
        const auto quit = [&] {
            ended = true;
            if (game.picQuitButton->isVisible())
                QTest::mouseClick(game.picQuitButton, Qt::LeftButton);
            else
                client->state().GameRunning = false;
        };
        QTimer script;
        script.setInterval(5);
        QObject::connect(&script, &QTimer::timeout, [&] {
            if (ended)
                return;
            if (!client->game().frameLoop().IsRunning()) {
                if (current > 0) {
                    ADD_FAILURE() << "the game ended by itself before step " << current + 1;
                    ended = true;
                }
                if (deadline.hasExpired()) {
                    ADD_FAILURE() << "the game did not start";
                    ended = true;
                }
                return;
            }
            if (deadline.hasExpired()) {
                ADD_FAILURE() << "step " << current + 1 << " of the game did not happen";
                quit();
                return;
            }
            if (!steps[current]())
                return;
            deadline = QDeadlineTimer(10000);
            if (++current == steps.size())
                quit();
        });
        script.start();
        Click(w().chars->lblUseCharacter);
        EXPECT_TRUE(tolvar::test::waitUntil(
            [&] { return ended && !client->game().frameLoop().IsRunning(); }, 60000));
    }

    // The class list the server sent Mira in the game's opening packets.
    QByteArray miraClasses;
};

// Relative luminance and contrast ratio, as accessibility guidelines define
// them: 1 for the same colour, 21 for black on white.
double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour of the chat box line holding text; invalid when there is none.
QColor LineColour(const QTextEdit* box, const QString& text) {
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        if (!b.text().contains(text))
            continue;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat().foreground().color();
    }
    return {};
}

void PlayThrough::NewAccountNewCharacterEnterAndStep() {
    ScriptedClient mira(server.port());
    EnterMira(mira);
    if (HasFatalFailure())
        return;
    StartClient();
    CreateAccountAndCharacter();
    if (HasFatalFailure())
        return;

    GameState& s = client->state();
    GameWindow& game = client->gameWindow();
    bool gameWindowShown = false;
    bool chatLineFocused = false;
    bool chatLineHasKeyboard = false;
    bool mapPendingAfterDone = true;
    QByteArray mapFile;
    bool frameDrawn = false;
    bool seesMira = false;
    std::optional<StepChoice> step;
    int fromX = -1, fromY = -1;
    int xAfterStep = -1, yAfterStep = -1;
    QByteArray seenByMira;
    QElapsedTimer settled;

    PlayInGame({
        [&] {
            gameWindowShown = game.isVisible() && !w().status->isVisible();
            // The window is activated asynchronously; the chat line already
            // holds its focus and gets the keyboard once it is active.
            chatLineFocused = game.focusWidget() == game.txtMyChat;
            return true;
        },
        [&] {
            if (!s.MovementEnabled)
                return false;
            mapPendingAfterDone = s.MapPending;
            // The cache file is written behind the game thread: wait for it.
            QFile file(dir.filePath(QStringLiteral("cache/maps/map1.map")));
            if (!file.open(QIODevice::ReadOnly) || file.size() != 2926)
                return false;
            mapFile = file.readAll();
            return true;
        },
        [&] {
            // Mira stands where every new character starts, a frame of the
            // map has been drawn, and the keyboard is the chat line's.
            for (int i = 1; i <= s.MapPlayerCount; ++i) {
                const int p = s.MapPlayerList[i];
                if (!s.IsLocalPlayer(p) && s.GetPlayerName(p) == "Mira" && s.GetPlayerX(p) == 9 &&
                    s.GetPlayerY(p) == 6)
                    seesMira = true;
            }
            frameDrawn = !game.picScreen->Frame().isNull();
            chatLineHasKeyboard = QApplication::activeWindow() == &game &&
                                  QApplication::focusWidget() == game.txtMyChat;
            return seesMira && frameDrawn && chatLineHasKeyboard;
        },
        [&] {
            // NPCs wander: while every way out is next to one, wait.
            step = ChooseStep(s);
            if (!step)
                return false;
            fromX = s.LocalPlayer().X;
            fromY = s.LocalPlayer().Y;
            QTest::keyPress(game.txtMyChat, Qt::Key(step->key));
            return true;
        },
        [&] {
            // Held until the step starts; a walked tile takes 240 ms, so the
            // key is up long before a second step could begin. The client
            // sends the step before it moves the player, and the send yields
            // to the event loop, where this can run: the step has started
            // once its offset is set too.
            const PlayerRecord& me = s.LocalPlayer();
            if (me.MoveState == MOVE_NONE || (me.StepOffsetX == 0 && me.StepOffsetY == 0))
                return false;
            QTest::keyRelease(game.txtMyChat, Qt::Key(step->key));
            xAfterStep = s.LocalPlayer().X;
            yAfterStep = s.LocalPlayer().Y;
            return true;
        },
        [&] {
            const auto move = mira.peek([](const QByteArray& p) { return p.startsWith("15\x01"); });
            if (move)
                seenByMira = *move;
            return move.has_value();
        },
        [&] {
            // A step the server does not allow comes back as the player's
            // position (19); give it a moment to do so before leaving.
            if (!settled.isValid())
                settled.start();
            return s.LocalPlayer().MoveState == MOVE_NONE && settled.elapsed() >= 300;
        },
    });
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_TRUE(gameWindowShown);
    EXPECT_TRUE(chatLineFocused);
    EXPECT_TRUE(chatLineHasKeyboard);
    EXPECT_FALSE(mapPendingAfterDone);
    ASSERT_EQ(mapFile.size(), 2926);
    EXPECT_EQ(mapFile.left(20), "Tolvar Town         ");
    EXPECT_TRUE(frameDrawn);
    EXPECT_TRUE(seesMira);
    ASSERT_TRUE(step);
    EXPECT_EQ(s.LocalPlayerIndex, 2);
    EXPECT_EQ(fromX, 9);
    EXPECT_EQ(fromY, 6);
    EXPECT_EQ(xAfterStep, step->toX);
    EXPECT_EQ(yAfterStep, step->toY);

    // Mira saw Arn arrive, then the step, with the new place.
    const std::optional<QByteArray> arrived = mira.nextMatching(
        [](const QByteArray& p) {
            return p.startsWith("14\x01"
                                "2\x01"
                                "Arn\x01");
        },
        0);
    ASSERT_TRUE(arrived);
    const QList<QByteArray> place = FieldsOf(*arrived);
    ASSERT_GE(place.size(), 7);
    EXPECT_EQ(place[4], "1"); // map
    EXPECT_EQ(place[5], "9");
    EXPECT_EQ(place[6], "6");
    const QByteArray dir = QByteArray::number(step->dir);
    EXPECT_EQ(seenByMira, QByteArray("15\x01"
                                     "2\x01") +
                              QByteArray::number(step->toX) + "\x01" +
                              QByteArray::number(step->toY) + "\x01" + dir +
                              "\x01"
                              "1");

    // What the client wrote, byte for byte, from the new account to the quit:
    // the answer to the server's feature offer once, on its one connection,
    // and beside it what it has always written.
    QList<QByteArray> written = tap->ClientPackets();
    EXPECT_EQ(written.removeAll(QByteArray("63\x01health\x01"
                                           "damage\x01target\x01itemdetails")),
              1);
    EXPECT_EQ(written, (QList<QByteArray>{"2\x01"
                                          "alice\x01"
                                          "secret",
                                          "4\x01"
                                          "alice\x01"
                                          "secret\x01"
                                          "4\x01"
                                          "0\x01"
                                          "0",
                                          "1",
                                          "5\x01"
                                          "Arn\x01"
                                          "0\x01"
                                          "1\x01"
                                          "1",
                                          "7\x01"
                                          "1",
                                          "27\x01"
                                          "y",
                                          "14\x01" + dir +
                                              "\x01"
                                              "1",
                                          "62"}));
    // The server took the step: no position came back to undo it.
    for (const QByteArray& p : tap->ServerPackets())
        EXPECT_FALSE(p.startsWith("19\x01")) << p.toStdString();

    // The quit button leads back to the main menu; the program stays.
    EXPECT_TRUE(
        tolvar::test::waitUntil([&] { return VisibleWindows() == QStringList{"frmMainMenu"}; }));
    EXPECT_EQ(exitCalls, 0);
    EXPECT_FALSE(s.GameRunning);
    EXPECT_EQ(prompter.boxes.size(), 1);
    // Mira is told that Arn has gone.
    EXPECT_EQ(mira.nextOf(52, nullptr, SERVER_ANSWER_MS), QByteArray("52\x01"
                                                                     "2"));
}

TEST_F(PlayThrough, NewAccountNewCharacterEnterStepAndTheOtherPlayerSeesIt) {
    NewAccountNewCharacterEnterAndStep();
}

// The same with the server's database in PostgreSQL.
class PlayThroughOnPostgres : public PlayThrough {
protected:
    void SetUp() override {
        if (!postgres.ok()) {
            if (postgres.mustRun())
                FAIL() << postgres.problem().toStdString();
            GTEST_SKIP() << postgres.problem().toStdString();
        }
        database = postgres.url();
        PlayThrough::SetUp();
    }
    void TearDown() override {
        if (!database.isEmpty())
            PlayThrough::TearDown();
    }
    TestPostgres postgres;
};

TEST_F(PlayThroughOnPostgres, NewAccountNewCharacterEnterStepAndTheOtherPlayerSeesIt) {
    NewAccountNewCharacterEnterAndStep();
}

// Chat both ways through the server: Mira's line shows in the client's chat
// box, readable on its background, and the client's chat line reaches Mira.
TEST_F(PlayThrough, ChatBetweenTheClientAndAnotherPlayer) {
    ScriptedClient mira(server.port());
    EnterMira(mira);
    if (HasFatalFailure())
        return;
    StartClient();
    CreateAccountAndCharacter();
    if (HasFatalFailure())
        return;

    GameWindow& game = client->gameWindow();
    QColor lineColour;
    QColor background;
    QByteArray heardByMira;
    PlayInGame({
        [&] {
            if (!client->state().MovementEnabled)
                return false;
            mira.send("8\x01"
                      "Hello Arn\x02");
            return true;
        },
        [&] {
            if (!game.txtChat->toPlainText().contains("Mira: Hello Arn"))
                return false;
            lineColour = LineColour(game.txtChat, QStringLiteral("Mira: Hello Arn"));
            // What the box paints behind its text, away from any line.
            const QImage shot = game.txtChat->viewport()->grab().toImage();
            background = shot.pixelColor(shot.width() - 4, shot.height() - 4);
            return true;
        },
        [&] {
            QTest::keyClicks(game.txtMyChat, QStringLiteral("Hi Mira"));
            QTest::keyClick(game.txtMyChat, Qt::Key_Return);
            return true;
        },
        [&] {
            const auto line = mira.peek([](const QByteArray& p) {
                return p.startsWith("27\x01"
                                    "Arn: ");
            });
            if (line)
                heardByMira = *line;
            return line.has_value();
        },
    });
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(lineColour.isValid());
    EXPECT_GE(Contrast(lineColour, background), 3.0)
        << "line " << qPrintable(lineColour.name()) << " on " << qPrintable(background.name());
    EXPECT_EQ(heardByMira, QByteArray("27\x01"
                                      "Arn: Hi Mira\x01"
                                      "15"));
    EXPECT_TRUE(tap->ClientPackets().contains(QByteArray("8\x01"
                                                         "Hi Mira")));
}

} // namespace
} // namespace tolvar::testing

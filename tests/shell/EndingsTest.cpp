/*
 * Runs a whole client against a scripted server and checks how a session ends: by a lost link, a
 * closed window, the Quit button or a log-in without an answer. The fixture logs in, picks a
 * character, sends the world and waits for the frame loop before it triggers the ending. It notes
 * the client's state at the moment a message box opens, because the order of message and shutdown
 * matters. The last tests cover the time-out setting and the hints and Enter key of the menu
 * screens.
 */
#include "ClientFixture.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/PictureButton.h"
#include "render/GameView.h"
#include "shell/ClickLabel.h"
#include "shell/MenuScreens.h"
#include "shell/StatusWindow.h"
#include "support/EventWait.h"
#include "support/WorldScript.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace tolvar::testing {
namespace {

const QString LINK_LOST = QStringLiteral("The connection to the server was lost.");
const QString NO_ANSWER =
    QStringLiteral("The server did not answer the log-in. Please try again later.");
// Fields end with \x01 and the packet with \x02; waitForPacket compares without the final byte,
// hence the chopped(1) at its uses. The literal is split because "\x01ab" would be read as one
// long hex escape.
const QByteArray LOGIN = "4\x01"
                         "ab\x01"
                         "cd\x01"
                         "4\x01"
                         "0\x01"
                         "0\x02";

class Endings : public ClientFixture {
protected:
    // Goes through client on each call, since a test may destroy the client and build another.
    const MenuWindows& w() { return client->windows(); }
    void ShowLogin() {
        Click(w().mainMenu->lblLogin);
        w().login->txtName->setText("ab");
        w().login->txtPassword->setText("cd");
    }
    // Logged in, in the game with its frame loop running; `inGame` runs
    // from inside the loop.
    void PlayUntilTheEnd(const std::function<void()>& inGame) {
        StartClient();
        ShowLogin();
        Click(w().login->lblConnect);
        // A failed ASSERT leaves just this helper; the calling test carries on to its own checks.
        ASSERT_TRUE(peer.waitForPacket(LOGIN.chopped(1)));
        peer.send(CharacterListPacket({"Arn", "", ""}));
        ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }));
        Click(w().chars->lblUseCharacter);
        ASSERT_TRUE(peer.waitForPacket("7\x01"
                                       "1"));
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!client->game().frameLoop().IsRunning())
                return;
            // Stopped before the action runs, so that events handled during inGame cannot trigger
            // it a second time.
            poll.stop();
            inGame();
        });
        poll.start();
        prompter.onBox = [this](const TestPrompter::Box&) {
            shutDownAtBox = client->IsShutDown();
            windowsAtBox = VisibleWindows();
        };
        // Sent once the poll and the box hook are in place, so neither can miss the start of the
        // game or an early message.
        peer.send(EnterGamePackets(1, 1, 5, 5));
        // The result is not checked here: after a time-out the callers' checks on exitCalls and
        // the visible windows fail instead.
        tolvar::test::waitUntil([&] { return exitCalls > 0 || w().mainMenu->isVisible(); }, 20000);
    }

    // Starts as true so that a test expecting false also fails when no box has opened.
    bool shutDownAtBox = true;
    QStringList windowsAtBox;
};

TEST_F(Endings, ALostLinkIsSaidBeforeTheShutdownAndEndsWithAFailure) {
    PlayUntilTheEnd([this] { peer.disconnectClient(); });
    EXPECT_EQ(prompter.texts(), QStringList{LINK_LOST});
    EXPECT_EQ(prompter.boxes.value(0).title, "Tolvar 4");
    EXPECT_FALSE(shutDownAtBox);
    EXPECT_TRUE(windowsAtBox.isEmpty()) << "the game window is gone before the box";
    EXPECT_EQ(exitCalls, 1);
    // A lost link ends the process with status 1, a window closed by the player with 0.
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(statusAtExit, "Destroying game data...");
}

TEST_F(Endings, ClosingTheWindowEndsQuietlyAndQuitLeadsToTheMenu) {
    PlayUntilTheEnd([this] { client->gameWindow().close(); });
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(exitCalls, 1);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(statusAtExit, "Destroying game data...");

    client.reset();
    // The counter must go back to 0, or the wait in the second run would end at once on the first
    // run's exit.
    exitCalls = 0;
    exitCode = -1;
    peer.clearReceived();
    PlayUntilTheEnd([this] { Click(client->gameWindow().picQuitButton); });
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(exitCalls, 0);
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
}

TEST_F(Endings, AnUnansweredLogInGivesUpAfterTheSettingsTime) {
    // The value is in seconds, so this waits 200 ms. It is stored before the client starts.
    settings->setValue("login/answerTimeout", 0.2);
    StartClient();
    ShowLogin();
    Click(w().login->lblConnect);
    ASSERT_TRUE(peer.waitForPacket(LOGIN.chopped(1)));
    EXPECT_TRUE(client->menus().AwaitingLoginAnswer());
    EXPECT_EQ(VisibleWindows(), QStringList{"frmSendGetData"});
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return !prompter.boxes.isEmpty(); }, 5000));
    EXPECT_EQ(prompter.texts(), QStringList{NO_ANSWER});
    EXPECT_EQ(prompter.boxes[0].title, "Tolvar 4");
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
    EXPECT_FALSE(client->link().IsLinkConnected());
    EXPECT_TRUE(tolvar::test::waitUntil([&] { return !peer.hasClient(); }));

    // Answered in time, or cancelled: the wait ends with no message.
    prompter.boxes.clear();
    ShowLogin();
    Click(w().login->lblConnect);
    ASSERT_TRUE(peer.waitForClient());
    peer.send(CharacterListPacket({"Arn", "", ""}));
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }));
    EXPECT_FALSE(client->menus().AwaitingLoginAnswer());
    Click(w().chars->lblCancel);
    // Cancelling the character list has led back to the log-in screen, whose boxes are still
    // filled, so Connect can be clicked right away.
    Click(w().login->lblConnect);
    EXPECT_TRUE(client->menus().AwaitingLoginAnswer());
    QTest::keyClick(w().status->lblStatus, Qt::Key_Escape);
    EXPECT_FALSE(client->menus().AwaitingLoginAnswer());
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(Endings, TheLogInTimeOutSetting) {
    struct Row {
        QVariant value;
        int ms;
    };
    // Fractions and numeric text count as seconds. Zero, negative, non-numeric and huge values
    // fall back to 20000 ms, while 0.0001 s, a tenth of a millisecond, becomes 1 and not 0.
    const Row rows[] = {{{}, 20000}, {5, 5000},    {0.25, 250},   {"7", 7000}, {0, 20000},
                        {-3, 20000}, {"x", 20000}, {1e12, 20000}, {0.0001, 1}};
    for (const Row& row : rows) {
        // The first row writes nothing and so tests the missing key; it has to stay first, because
        // the rows share one settings file.
        if (row.value.isValid())
            settings->setValue("login/answerTimeout", row.value);
        ClientSettings s(*settings);
        EXPECT_EQ(s.LoginAnswerTimeoutMs(), row.ms) << row.value.toString().toStdString();
    }
}

TEST_F(Endings, HintsSayWhatTheBoxesNeedAndEnterConnects) {
    StartClient();
    const struct {
        QWidget* screen;
        const char* needs;
    } screens[] = {
        {w().login, "Name and password: at least 2 characters each."},
        {w().newAccount, "Name and password: at least 2 characters each."},
        {w().deleteAccount, "Name and password: at least 2 characters each."},
        {w().newChar, "Name: at least 2 characters."},
    };
    for (const auto& s : screens) {
        auto* needs = s.screen->findChild<QLabel*>("lblNeeds");
        ASSERT_NE(needs, nullptr) << s.screen->objectName().toStdString();
        EXPECT_EQ(needs->text(), s.needs);
    }

    // Too short: Enter stays as silent as "Connect".
    Click(w().mainMenu->lblLogin);
    EXPECT_TRUE(w().login->findChild<QLabel*>("lblNeeds")->isVisible());
    // One character is below the minimum of two, so Enter must neither send nor complain.
    w().login->txtName->setText("a");
    w().login->txtPassword->setText("cd");
    QTest::keyClick(w().login->txtPassword, Qt::Key_Return);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(VisibleWindows(), QStringList{"frmLogin"});
    w().login->txtName->setText("ab");
    QTest::keyClick(w().login->txtPassword, Qt::Key_Return);
    EXPECT_TRUE(peer.waitForPacket(LOGIN.chopped(1)));
}

} // namespace
} // namespace tolvar::testing

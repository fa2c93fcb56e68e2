/*
 * Walks through the client's menu with real clicks and key presses and compares four things: the
 * visible windows, the status text, the packets the scripted peer receives and the message boxes
 * answered by the prompter. A typical test starts the client, opens a screen from the main menu,
 * fills its boxes and clicks, then lets the peer reply to bring up the next screen. Options and
 * settings are changed before StartClient where the start is meant to use them. Tables cover the
 * input rules for logging in and for new accounts; other tests cover failed and cancelled
 * connections, the remembered name and the command-line log-in.
 */
#include "ClientFixture.h"

#include "shell/ClickLabel.h"
#include "shell/DebugWindow.h"
#include "shell/InputChecks.h"
#include "shell/MenuScreens.h"
#include "shell/StatusWindow.h"
#include "support/EventWait.h"
#include "support/WorldScript.h"

#include "game/GameWindow.h"
#include "render/GameView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace tolvar::testing {
namespace {

// Compared in full, so the double space after the first sentence counts.
const QString SERVER_DOWN = QStringLiteral(
    "Sorry, the server seems to be down.  Please try to reconnect in a few minutes or visit "
    "https://tolvar.example.org");

// Two classes: Warrior 100/50/40, 5/4/3/2 and Mage 60/120/30, 2/3/4/9.
const QByteArray TWO_CLASSES = "4\x01"
                               "2\x01"
                               "Warrior\x01"
                               "100\x01"
                               "50\x01"
                               "40\x01"
                               "5\x01"
                               "4\x01"
                               "3\x01"
                               "2\x01"
                               "Mage   \x01"
                               "60\x01"
                               "120\x01"
                               "30\x01"
                               "2\x01"
                               "3\x01"
                               "4\x01"
                               "9\x02";

class MenuTest : public ClientFixture {
protected:
    // Needs a built client, so it is used after StartClient; the windows belong to the client
    // current at the time of the call.
    const MenuWindows& w() { return client->windows(); }

    // Main menu, Login, name and password, Connect; the peer gets the log-in.
    void LogIn(const QString& name = QStringLiteral("ab"),
               const QString& password = QStringLiteral("cd")) {
        Click(w().mainMenu->lblLogin);
        w().login->txtName->setText(name);
        w().login->txtPassword->setText(password);
        Click(w().login->lblConnect);
        // Matches on the packet number alone, because name and password vary between callers.
        ASSERT_TRUE(peer.waitForPacket([](const QByteArray& p) { return p.startsWith("4\x01"); }));
    }
    void LogInToCharacterList() {
        LogIn();
        // Three slots, one of them used. The empty name and the one made of blanks both have to
        // show as free.
        peer.send(CharacterListPacket({"Arn", "", "   "}));
        ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }));
    }
};

TEST_F(MenuTest, StartUpEndsAtTheMainMenu) {
    StartClient();
    // Comparing the whole list checks at once that this window is showing and that no other one
    // is.
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
    EXPECT_EQ(w().mainMenu->windowTitle(), "Tolvar 4");
    EXPECT_EQ(w().mainMenu->lblTitle->text(), "Main Menu");
    EXPECT_EQ(w().status->windowTitle(), "Tolvar 4 (esc to cancel)");
    // The text of the last start-up step is still in the status window, which is itself hidden by
    // now.
    EXPECT_EQ(w().status->StatusText(), "Initializing DirectX...");
    EXPECT_FALSE(client->gameWindow().isVisible());
    EXPECT_EQ(client->gameWindow().windowTitle(), "Tolvar 4");
    EXPECT_EQ(client->gameWindow().picScreen->size(), QSize(512, 384));
    EXPECT_TRUE(client->state().MapPending);
    EXPECT_TRUE(QFileInfo(dir.filePath("cache/maps")).isDir());
    EXPECT_EQ(exitCalls, 0);
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(MenuTest, MainMenuLeadsToEachScreenAndCancelComesBack) {
    StartClient();
    struct Step {
        ClickLabel* open;
        MenuWindow* screen;
        ClickLabel* cancel;
    };
    // The steps hold pointers into the client's windows, so the list can be built only after
    // StartClient.
    for (const Step& s :
         {Step{w().mainMenu->lblLogin, w().login, w().login->lblCancel},
          Step{w().mainMenu->lblNewAccount, w().newAccount, w().newAccount->lblCancel},
          Step{w().mainMenu->lblCredits, w().credits, w().credits->lblCancel}}) {
        Click(s.open);
        EXPECT_EQ(VisibleWindows(), QStringList{s.screen->objectName()});
        EXPECT_EQ(s.screen->windowTitle(), "Tolvar 4");
        Click(s.cancel);
        EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
    }
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(MenuTest, DeleteAccountAsksFirst) {
    StartClient();
    const QString question = "You are on the path for a character deletion, are you sure you "
                             "want to go through with this?";
    // The answers are used up in order: the first click gets No and stays on the main menu, the
    // second gets Yes and opens the screen.
    prompter.answers = {false, true};
    Click(w().mainMenu->lblDeleteAccount);
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
    Click(w().mainMenu->lblDeleteAccount);
    EXPECT_EQ(VisibleWindows(), QStringList{"frmDeleteAccount"});
    ASSERT_EQ(prompter.boxes.size(), 2);
    EXPECT_EQ(prompter.boxes[0].text, question);
    EXPECT_EQ(prompter.boxes[0].title, "Tolvar 4");
    EXPECT_TRUE(prompter.boxes[0].question);

    w().deleteAccount->txtName->setText("ab");
    w().deleteAccount->txtPassword->setText("cd");
    Click(w().deleteAccount->lblConfirm);
    EXPECT_TRUE(peer.waitForPacket("3\x01"
                                   "ab\x01"
                                   "cd"));
    EXPECT_EQ(w().status->StatusText(), "Connected, sending account deletion request ...");
}

TEST_F(MenuTest, CreditsShowTheSettings) {
    // Website and owner are set here and checked in full. The developer lines are checked by their
    // captions alone, since this test sets no value for them.
    settings->setValue("website", "https://example.net/tolvar");
    settings->setValue("credits/owner", "Ada");
    StartClient();
    Click(w().mainMenu->lblCredits);
    EXPECT_EQ(w().credits->lblTitle->text(), "Credits");
    EXPECT_EQ(w().credits->lblWebsite->text(), "Website: https://example.net/tolvar");
    EXPECT_EQ(w().credits->lblVersion->text(), "Version: Tolvar 4");
    EXPECT_EQ(w().credits->lblOwner->text(), "Owner: Ada");
    EXPECT_TRUE(w().credits->lblDeveloper->text().startsWith("Developer: "));
    EXPECT_TRUE(
        w().credits->lblOriginalDeveloper->text().startsWith("Original Engine Developer: "));
}

TEST_F(MenuTest, ExitShutsDown) {
    StartClient();
    Click(w().mainMenu->lblExit);
    EXPECT_EQ(exitCalls, 1);
    // The main menu has to close as well; the exit is merely recorded, so the test can still look
    // at the client afterwards.
    EXPECT_TRUE(VisibleWindows().isEmpty());
    EXPECT_TRUE(client->IsShutDown());
}

TEST_F(MenuTest, InvalidServerAddressShutsDownWithItsMessage) {
    // 300 is above 255, the largest number an IPv4 address can hold in one part.
    options.ServerHost = "300.1.2.3";
    StartClient();
    EXPECT_EQ(prompter.texts(), QStringList{"300.1.2.3 does not appear as a valid IP address!"});
    EXPECT_EQ(prompter.boxes[0].title, "Tolvar 4");
    // The shutdown happens during the start itself: no click has been made, and no menu window is
    // left showing.
    EXPECT_EQ(exitCalls, 1);
    EXPECT_TRUE(VisibleWindows().isEmpty());
}

struct CredentialCase {
    const char* name;
    const char* password;
    const char* sent; // nullptr: nothing happens
};

// GoogleTest finds this overload through the parameter's type. Without it a failing row would be
// printed as raw bytes, which here are just pointers.
void PrintTo(const CredentialCase& c, std::ostream* os) {
    *os << '"' << c.name << "\" \"" << c.password << '"';
}

class LoginCredentials : public MenuTest, public ::testing::WithParamInterface<CredentialCase> {};

// A row without a packet must leave the log-in screen open, with no connection and no message:
// credentials that are too short are ignored in silence.
TEST_P(LoginCredentials, ConnectSendsOnlyWithTwoCharactersEach) {
    const CredentialCase& c = GetParam();
    StartClient();
    Click(w().mainMenu->lblLogin);
    w().login->txtName->setText(QString::fromUtf8(c.name));
    w().login->txtPassword->setText(QString::fromUtf8(c.password));
    Click(w().login->lblConnect);
    if (c.sent) {
        EXPECT_TRUE(peer.waitForPacket(QByteArray(c.sent)));
        EXPECT_EQ(VisibleWindows(), QStringList{"frmSendGetData"});
        EXPECT_EQ(w().status->StatusText(), "Connected, sending login information...");
    } else {
        EXPECT_EQ(VisibleWindows(), QStringList{"frmLogin"});
        // Waits the full 100 ms when things are right, to give a wrongly opened connection time to
        // show up at the peer.
        EXPECT_FALSE(tolvar::test::waitUntil([&] { return peer.hasClient(); }, 100));
    }
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

// Blanks at the ends are cut before counting and sending: "  ab " goes out as "ab", while " a " is
// one character and "   " none, so those rows send nothing.
INSTANTIATE_TEST_SUITE_P(Table, LoginCredentials,
                         ::testing::Values(CredentialCase{"ab", "cd",
                                                          "4\x01"
                                                          "ab\x01"
                                                          "cd\x01"
                                                          "4\x01"
                                                          "0\x01"
                                                          "0"},
                                           CredentialCase{"  ab ", " cd ",
                                                          "4\x01"
                                                          "ab\x01"
                                                          "cd\x01"
                                                          "4\x01"
                                                          "0\x01"
                                                          "0"},
                                           CredentialCase{"a", "cd", nullptr},
                                           CredentialCase{"ab", "c", nullptr},
                                           CredentialCase{" a ", "cd", nullptr},
                                           CredentialCase{"ab", "   ", nullptr},
                                           CredentialCase{"", "", nullptr}));

// The packet and the message are separate expectations, because a name that is too short produces
// neither of them.
struct NewAccountCase {
    const char* name;
    const char* password;
    const char* retype;
    const char* sent;    // nullptr: nothing sent
    const char* message; // nullptr: no message
};

// Shows the three typed texts when a row fails, in place of the bytes of the struct.
void PrintTo(const NewAccountCase& c, std::ostream* os) {
    *os << '"' << c.name << "\" \"" << c.password << "\" \"" << c.retype << '"';
}

class NewAccount : public MenuTest, public ::testing::WithParamInterface<NewAccountCase> {};

TEST_P(NewAccount, ChecksBeforeSending) {
    const NewAccountCase& c = GetParam();
    StartClient();
    Click(w().mainMenu->lblNewAccount);
    w().newAccount->txtName->setText(QString::fromUtf8(c.name));
    w().newAccount->txtPassword->setText(QString::fromUtf8(c.password));
    w().newAccount->txtRetype->setText(QString::fromUtf8(c.retype));
    Click(w().newAccount->lblConnect);
    if (c.sent) {
        EXPECT_TRUE(peer.waitForPacket(QByteArray(c.sent)));
        EXPECT_EQ(w().status->StatusText(), "Connected, sending new account information...");
    } else {
        // The screen stays open after a refusal, so the user can correct the entry.
        EXPECT_EQ(VisibleWindows(), QStringList{"frmNewAccount"});
        EXPECT_FALSE(tolvar::test::waitUntil([&] { return peer.hasClient(); }, 100));
    }
    if (c.message) {
        // An ASSERT, because the next lines index the list and must not run when it is empty.
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompter.boxes[0].title, "Tolvar 4");
    } else {
        EXPECT_TRUE(prompter.boxes.isEmpty());
    }
}

// " cd" and "cd " match once trimmed, but "cd" and "CD" do not, so the comparison minds letter
// case. An umlaut lies above the allowed range and a tab, character 9, below it; both give the
// same message.
INSTANTIATE_TEST_SUITE_P(
    Table, NewAccount,
    ::testing::Values(
        NewAccountCase{"ab", "cd", "cd",
                       "2\x01"
                       "ab\x01"
                       "cd",
                       nullptr},
        NewAccountCase{" ab ", " cd", "cd ",
                       "2\x01"
                       "ab\x01"
                       "cd",
                       nullptr},
        NewAccountCase{"ab", "cd", "ce", nullptr, "Your password doesn't match!"},
        NewAccountCase{"ab", "cd", "CD", nullptr, "Your password doesn't match!"},
        NewAccountCase{"J\xc3\xb6rg", "cd", "cd", nullptr,
                       "You cannot use high ASCII characters in your name, please re-enter."},
        NewAccountCase{"a\tb", "cd", "cd", nullptr,
                       "You cannot use high ASCII characters in your name, please re-enter."},
        // A character without a byte of its own travels as "?" and passes.
        NewAccountCase{"a\xe2\x82\xac", "cd", "cd",
                       "2\x01"
                       "a?\x01"
                       "cd",
                       nullptr},
        NewAccountCase{"a", "cd", "cd", nullptr, nullptr}));

TEST(InputChecks, CheckNameCharactersRangeIs32To126) {
    TestPrompter prompter;
    // The blank is character 32 and the tilde 126, the two ends of the range; 31 and 127 below are
    // the nearest characters outside it.
    EXPECT_TRUE(CheckNameCharacters(QStringLiteral(" ~Az09"), prompter));
    EXPECT_FALSE(CheckNameCharacters(QString(QChar(127)), prompter));
    EXPECT_FALSE(CheckNameCharacters(QString(QChar(31)), prompter));
    // One box for each refused name and none for the accepted one. CheckCredentials takes no
    // prompter, so its refusals bring no box.
    EXPECT_EQ(prompter.boxes.size(), 2);
    EXPECT_TRUE(CheckCredentials("ab", "cd"));
    EXPECT_FALSE(CheckCredentials(" a ", "cd"));
}

TEST_F(MenuTest, CharacterListAndItsButtons) {
    StartClient();
    LogInToCharacterList();
    QListWidget* list = w().chars->lstChars;
    ASSERT_EQ(list->count(), 3);
    // The line is put together from name, level and class; the slots without a name get a fixed
    // text instead.
    EXPECT_EQ(list->item(0)->text(), "Arn a level 12 Warrior");
    EXPECT_EQ(list->item(1)->text(), "Free Character Slot");
    EXPECT_EQ(list->item(2)->text(), "Free Character Slot");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(VisibleWindows(), QStringList{"frmChars"});

    // Delete asks; No sends nothing, Yes sends the selected line plus one.
    prompter.answers = {false, true};
    Click(w().chars->lblDeleteCharacter);
    EXPECT_EQ(prompter.boxes.back().text, "Are you sure you wish to delete this character?");
    EXPECT_TRUE(w().chars->isVisible());
    // Rows count from 0 and the packet from 1, so row 2 is sent as 3. A free slot can be sent as
    // well; the client does not hold it back.
    list->setCurrentRow(2);
    Click(w().chars->lblDeleteCharacter);
    EXPECT_TRUE(peer.waitForPacket("6\x01"
                                   "3"));
    EXPECT_EQ(w().status->StatusText(), "Connected, sending character deletion request...");
    // The log-in and this one deletion: the click answered with No has added nothing.
    EXPECT_EQ(peer.packets().size(), 2);
}

TEST_F(MenuTest, CharacterListCancelClosesTheLink) {
    StartClient();
    LogInToCharacterList();
    Click(w().chars->lblCancel);
    // Cancel goes back one step to the log-in screen, not to the main menu.
    EXPECT_EQ(VisibleWindows(), QStringList{"frmLogin"});
    EXPECT_FALSE(client->link().IsLinkConnected());
    // The client's side is closed at once, but the peer learns of it through its own events, so
    // this has to be waited for.
    EXPECT_TRUE(tolvar::test::waitUntil([&] { return !peer.hasClient(); }));
}

TEST_F(MenuTest, NewCharacterScreen) {
    StartClient();
    LogInToCharacterList();
    Click(w().chars->lblNewCharacter);
    EXPECT_TRUE(peer.waitForPacket("1"));
    EXPECT_EQ(w().status->StatusText(), "Connected, getting available classes...");
    peer.send(TWO_CLASSES);
    // One window object serves the whole test, so the reference can be taken before the screen is
    // showing.
    NewCharWindow& f = *w().newChar;
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return f.isVisible(); }));
    EXPECT_EQ(VisibleWindows(), QStringList{"frmNewChar"});
    ASSERT_EQ(f.cmbClass->count(), 2);
    // The server sent the name with trailing blanks; they are gone in the list.
    EXPECT_EQ(f.cmbClass->itemText(1), "Mage");
    // Reads the labels anew at each call, so the same lambda shows the first class and then the
    // change to the second.
    auto values = [&] {
        return QStringList{f.lblHP->text(),       f.lblMP->text(),      f.lblSP->text(),
                           f.lblStrength->text(), f.lblDefense->text(), f.lblSpeed->text(),
                           f.lblMagic->text()};
    };
    EXPECT_EQ(values(), (QStringList{"100", "50", "40", "5", "4", "3", "2"}));
    // Choosing another class must refresh the seven numbers without a further request to the
    // server.
    f.cmbClass->setCurrentIndex(1);
    EXPECT_EQ(values(), (QStringList{"60", "120", "30", "2", "3", "4", "9"}));
    // The sex choice is hidden with male selected; its captions show.
    EXPECT_FALSE(f.optMale->isVisible());
    EXPECT_FALSE(f.optFemale->isVisible());
    EXPECT_FALSE(f.lblSex->isVisible());
    EXPECT_TRUE(f.optMale->isChecked());
    EXPECT_TRUE(f.lblMale->isVisible());
    EXPECT_TRUE(f.lblFemale->isVisible());

    // One letter between blanks is one character: nothing happens.
    f.txtName->setText(" B ");
    Click(f.lblAddChar);
    EXPECT_TRUE(f.isVisible());
    // The accented letter is above 126, so this name is long enough but refused with a message. It
    // is the single box so far, which shows that " B " was ignored in silence.
    f.txtName->setText(QString::fromUtf8("B\xc3\xa9o"));
    Click(f.lblAddChar);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(prompter.texts(),
              QStringList{"You cannot use high ASCII characters in your name, please re-enter."});
    f.txtName->setText(" Bo ");
    Click(f.lblAddChar);
    EXPECT_TRUE(peer.waitForPacket("5\x01"
                                   "Bo\x01"
                                   "0\x01"
                                   "2\x01"
                                   "1"));
    EXPECT_EQ(w().status->StatusText(), "Connected, sending character addition data...");
}

TEST_F(MenuTest, NewCharacterCancelAndAnEmptyClassList) {
    StartClient();
    LogInToCharacterList();
    Click(w().chars->lblNewCharacter);
    ASSERT_TRUE(peer.waitForPacket("1"));
    // A class list with the count 0 and no entries; the screen must still open.
    peer.send("4\x01"
              "0\x02");
    NewCharWindow& f = *w().newChar;
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return f.isVisible(); }));
    EXPECT_EQ(f.cmbClass->count(), 0);
    // Without a class the number shows as 0 and is not left blank.
    EXPECT_EQ(f.lblHP->text(), "0");
    f.txtName->setText("Bo");
    // The name is long enough, so it is the missing class that keeps the packet from being sent.
    Click(f.lblAddChar);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(peer.waitForPacket([](const QByteArray& p) { return p.startsWith("5"); }, 100));
    Click(f.lblCancel);
    EXPECT_EQ(VisibleWindows(), QStringList{"frmChars"});
}

TEST_F(MenuTest, DebugModeEchoesEveryPacketNumber) {
    StartClient();
    LogIn();
    // Switched on after the log-in, so the test packet is the first one to be echoed.
    client->state().PacketDebugMode = true;
    peer.send("99\x01"
              "x\x02");
    DebugWindow& debug = client->debugWindow();
    // Nothing in the test opens the debug window; it appears by itself with the first line.
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return debug.isVisible(); }));
    EXPECT_EQ(debug.txtDebug->toPlainText(), "((( Processed Packet 99 )))\n");
}

TEST_F(MenuTest, AlertBringsBackTheMainMenu) {
    StartClient();
    LogIn();
    // The packet with number 1 carries a text for the user. It arrives while the client waits for
    // its log-in answer, so the status window has to give way to the main menu.
    peer.send("1\x01"
              "Wrong password.\x02");
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return !prompter.boxes.isEmpty(); }));
    EXPECT_EQ(prompter.boxes[0].text, "Wrong password.");
    EXPECT_EQ(prompter.boxes[0].title, "Tolvar 4");
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
}

TEST_F(MenuTest, UnknownCodesShowTheStatusWindowThenCheckTheLink) {
    StartClient();
    // Not connected: the server-down message.
    for (int code : {3, 8}) {
        // Emptied for each code, so that the check sees one message per action.
        prompter.boxes.clear();
        // Neither code sends anything useful here; what counts is that a missing link ends at the
        // main menu with the server-down message.
        client->RunMenuAction(code);
        EXPECT_EQ(prompter.texts(), QStringList{SERVER_DOWN}) << code;
        EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
    }
    // Connected: the status window stays.
    LogInToCharacterList();
    prompter.boxes.clear();
    // The same code with a live link gives no message and leaves the status window up.
    client->RunMenuAction(3);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_TRUE(w().status->isVisible());
}

TEST_F(MenuTest, NoServerGivesTheServerDownMessage) {
    options.ServerPort = 1; // nothing listens there
    StartClient();
    Click(w().mainMenu->lblLogin);
    w().login->txtName->setText("ab");
    w().login->txtPassword->setText("cd");
    Click(w().login->lblConnect);
    // Checked without waiting: the click returns only once the attempt to connect has ended.
    EXPECT_EQ(prompter.texts(), QStringList{SERVER_DOWN});
    EXPECT_EQ(prompter.boxes[0].title, "Tolvar 4");
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
}

// The socket module missing from the installation: the user is told that,
// not that the server is down.
TEST_F(MenuTest, AMissingNetworkModuleIsToldInsteadOfTheServerDown) {
    StartClient();
    // Lies in the test's own temporary folder, where no such file exists, so loading it must fail.
    const QString missing = QDir(dir.path()).filePath("lib/tolvar/tolvar-link.so");
    // Set after the start but before Connect, the step that needs the module.
    client->link().UseSocketModule(missing);
    Click(w().mainMenu->lblLogin);
    w().login->txtName->setText("ab");
    w().login->txtPassword->setText("cd");
    Click(w().login->lblConnect);
    ASSERT_EQ(prompter.boxes.size(), 1);
    // Just the beginning is compared, because the text after the path is the system loader's own
    // reason and may vary.
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(
        "The client's network module could not be loaded, so it cannot connect to the server. "
        "Reinstalling the game should mend it. (Cannot load library " +
        missing + ": "))
        << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(prompter.boxes[0].title, "Tolvar 4");
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
    // Without the module not a single byte may reach the peer, although it is listening.
    EXPECT_EQ(peer.received(), QByteArray());
}

TEST_F(MenuTest, EscWhileConnectingBringsBackTheMainMenuWithoutMessage) {
    options.ServerPort = 1;
    StartClient();
    Click(w().mainMenu->lblLogin);
    w().login->txtName->setText("ab");
    w().login->txtPassword->setText("cd");
    QString seen;
    // Queued before the click, because the click does not return until the attempt is over. The
    // timer fires while the client handles events in between and presses Esc at that point.
    QTimer::singleShot(0, [&] {
        seen = w().status->StatusText();
        QTest::keyClick(w().status, Qt::Key_Escape);
    });
    Click(w().login->lblConnect);
    // Shows that the key really came during the attempt; had the timer not fired in time, the text
    // would be empty or a different one.
    EXPECT_EQ(seen, "Connecting to server...");
    // The same port brings the server-down message when left alone, so the silence here is due to
    // the cancelling.
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
}

TEST_F(MenuTest, StatusWindowCancelByEscOrCloseBox) {
    StartClient();
    // Both ways run in one client, so the second pass also shows that a new log-in works after a
    // cancelled one.
    for (bool useCloseBox : {false, true}) {
        LogIn();
        ASSERT_TRUE(w().status->isVisible());
        if (useCloseBox)
            w().status->close();
        else
            QTest::keyClick(w().status->lblStatus, Qt::Key_Escape);
        EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
        // Closing hides the window but must not unload it, since the next log-in uses it again.
        EXPECT_TRUE(w().status->IsLoaded());
        EXPECT_FALSE(client->link().IsLinkConnected());
        EXPECT_TRUE(tolvar::test::waitUntil([&] { return !peer.hasClient(); }));
        // Drops the log-in of this pass, so the next one starts with an empty record at the peer.
        peer.clearReceived();
    }
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(MenuTest, RemembersTheNameNeverThePassword) {
    StartClient();
    LogIn(QStringLiteral(" Arn "), QStringLiteral("s3cret-pass"));
    // The peer has the log-in by now but has not answered; the name is stored once the character
    // list arrives, so a refused name is not remembered.
    EXPECT_TRUE(settings->value("login/name").toString().isEmpty());
    peer.send(CharacterListPacket());
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }));
    // Stored without the blanks that were typed around it.
    EXPECT_EQ(settings->value("login/name").toString(), "Arn");
    // Brings the file on disk up to date before it is read as raw bytes; otherwise the search for
    // the password could miss values still in memory.
    settings->sync();
    QFile file(settings->fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret"));

    // A new run starts with the name and an empty password.
    client.reset();
    peer.disconnectClient();
    StartClient();
    Click(w().mainMenu->lblLogin);
    EXPECT_EQ(w().login->txtName->text(), "Arn");
    EXPECT_TRUE(w().login->txtPassword->text().isEmpty());
    EXPECT_EQ(w().login->txtPassword->echoMode(), QLineEdit::Password);
}

TEST_F(MenuTest, CommandLineLogInAndCharacter) {
    options.User = "Arn";
    options.Password = "pw";
    options.Character = 2;
    StartClient();
    // With both name and password given, the log-in goes out without a click.
    ASSERT_TRUE(peer.waitForPacket("4\x01"
                                   "Arn\x01"
                                   "pw\x01"
                                   "4\x01"
                                   "0\x01"
                                   "0"));
    peer.send(CharacterListPacket({"Arn", "Bo", ""}));
    ASSERT_TRUE(peer.waitForPacket("7\x01"
                                   "2"));
    // Character 2 on the command line is row 1 of the list and goes out as 2, so the option counts
    // from 1 like the packet.
    EXPECT_EQ(w().chars->lstChars->currentRow(), 1);
    // Only the first list picks by itself.
    peer.send(CharacterListPacket({"Arn", "Bo", ""}));
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return w().chars->isVisible(); }));
    // Two packets are expected, the log-in and the chosen character; a third would mean that the
    // second list had picked by itself again.
    EXPECT_FALSE(tolvar::test::waitUntil([&] { return peer.packets().size() > 2; }, 200));
}

// A password typed at once goes into the password box when the name is
// already there, on every screen that asks for both.
TEST_F(MenuTest, TheCaretStartsInThePasswordBoxWhenTheNameIsFilled) {
    options.User = "Arn";
    StartClient();
    struct Case {
        const char* name;
        ClickLabel* open;
        QWidget* screen;
        QLineEdit* nameBox;
        QLineEdit* passwordBox;
        ClickLabel* cancel;
        QString nameTyped; // set before showing; empty: as the screen fills it
    };
    // The rows run in this order on the same windows, so a name left by one row is still there for
    // a later one. The rows with "Bo" overwrite it before the screen is shown.
    const Case cases[] = {
        {"login, remembered name",
         w().mainMenu->lblLogin,
         w().login,
         w().login->txtName,
         w().login->txtPassword,
         w().login->lblCancel,
         {}},
        {"new account",
         w().mainMenu->lblNewAccount,
         w().newAccount,
         w().newAccount->txtName,
         w().newAccount->txtPassword,
         w().newAccount->lblCancel,
         {}},
        {"login, name typed and shown again", w().mainMenu->lblLogin, w().login, w().login->txtName,
         w().login->txtPassword, w().login->lblCancel, "Bo"},
        {"delete account",
         w().mainMenu->lblDeleteAccount,
         w().deleteAccount,
         w().deleteAccount->txtName,
         w().deleteAccount->txtPassword,
         w().deleteAccount->lblCancel,
         {}},
        {"delete account, name typed and shown again", w().mainMenu->lblDeleteAccount,
         w().deleteAccount, w().deleteAccount->txtName, w().deleteAccount->txtPassword,
         w().deleteAccount->lblCancel, "Bo"},
    };
    // One answer for each of the two rows that open the delete screen.
    prompter.answers = {true, true}; // "Delete Account" asks first
    for (const Case& c : cases) {
        if (!c.nameTyped.isEmpty())
            c.nameBox->setText(c.nameTyped);
        Click(c.open);
        // Keyboard focus settles once the window is active; typing earlier could reach the wrong
        // widget or none.
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.screen)) << c.name;
        // Read after the screen has opened, because opening may itself fill in the name.
        const bool filled = !c.nameBox->text().isEmpty();
        const QString before = c.nameBox->text();
        // Goes to whichever widget has the focus and not to a named box, so the caret's place
        // decides where the text lands.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret12"));
        if (filled) {
            EXPECT_EQ(c.nameBox->text(), before) << c.name;
            EXPECT_EQ(c.passwordBox->text(), "secret12") << c.name;
        } else {
            EXPECT_EQ(c.nameBox->text(), "secret12") << c.name;
            EXPECT_TRUE(c.passwordBox->text().isEmpty()) << c.name;
        }
        // Leaves an empty password box for the next row that uses this screen.
        c.passwordBox->clear();
        Click(c.cancel);
    }
}

TEST_F(MenuTest, UserWithoutPasswordOnlyFillsTheName) {
    options.User = "Arn";
    StartClient();
    // A name without a password must not start a log-in by itself; the wait gives a mistaken
    // connection 200 ms to appear.
    EXPECT_FALSE(tolvar::test::waitUntil([&] { return peer.hasClient(); }, 200));
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});
    Click(w().mainMenu->lblLogin);
    EXPECT_EQ(w().login->txtName->text(), "Arn");
}

} // namespace
} // namespace tolvar::testing

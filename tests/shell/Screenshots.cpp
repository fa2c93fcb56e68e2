// Takes the screenshots of docs/playing.md from the real client at 2x, on
// the generated art, against the real local server: a new account made
// staff, a character, the game with its panels, a dialog and the map
// editor. Run by scripts/screenshots; not a test.
//
//   tolvar-screenshots PROGRAM_DIR OUT_DIR

#include "TestPrompter.h"
#include "editors/Editors.h"
#include "editors/MapEditor.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/PictureButton.h"
#include "shell/ClickLabel.h"
#include "shell/Client.h"
#include "shell/DisplayScale.h"
#include "shell/GameStyle.h"
#include "shell/MenuScreens.h"
#include "shell/SettingsDialog.h"
#include "shell/StatusWindow.h"
#include "support/EventWait.h"
#include "support/ScriptedPeer.h"
#include "support/ServerProcess.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Both paths are set once at the start of main, before a helper reads them. This one holds
// tolvar-server and also serves as the client's data directory.
QString program;
QString out;
int failures = 0;

// Counts the failure and returns, so one missing picture does not stop the pictures after it; main
// turns the count into the exit code.
void Fail(const char* what) {
    std::fprintf(stderr, "screenshots: %s\n", what);
    ++failures;
}

// A null widget counts as a failure under the picture's name, so callers may pass on a lookup that
// found nothing. The name comes without its ending: "login" becomes OUT_DIR/login.png.
void Shot(QWidget* w, const char* name) {
    const QString file = QDir(out).filePath(QString::fromLatin1(name) + ".png");
    if (!w || !w->grab().save(file))
        Fail(name);
    else
        std::printf("%s\n", qPrintable(file));
}

void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

// Key clicks insert at the cursor, so the box is emptied first.
void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

// Made staff while the server is stopped.
bool Grant(const QString& data, const QString& account, int level) {
    // Blocks until the tool ends. QProcess::execute gives a negative number when the program
    // cannot start or crashes, so the comparison with 0 covers those cases too.
    return QProcess::execute(program + "/tolvar-server",
                             {"--data", data, "--grant", account, QString::number(level)}) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tolvar-screenshots PROGRAM_DIR OUT_DIR\n");
        return 2;
    }
    program = QString::fromLocal8Bit(argv[1]);
    out = QString::fromLocal8Bit(argv[2]);
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TOLVAR_AUDIO_DRIVER", "none");
    tolvar::ApplyScale(2);
    QApplication app(argc, argv);
    tolvar::NoteScaleInUse({2, tolvar::ScaleSource::CommandLine});
    // Windows close and others open between the screens; by default Qt would ask the application
    // to quit when the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    tolvar::ApplyGameStyle(program);
    QDir().mkpath(out);

    // Declared before the server and the client, so it is destroyed, and the directory deleted,
    // after both are gone.
    QTemporaryDir dir;
    const QString data = dir.filePath("server");
    tolvar::testing::ServerProcess server(program + "/tolvar-server");
    QString error;
    if (!server.Start(data, program, &error)) {
        Fail(qPrintable(error));
        return 1;
    }
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    tolvar::testing::TestPrompter prompter;
    tolvar::ClientOptions options;
    // Known only after Start. The options are not changed again, so the restart further down has
    // to listen on this same port.
    options.ServerPort = server.port();
    options.DataDir = program;
    options.CacheDir = dir.filePath("cache");
    tolvar::Client client(options, prompter, settings, [](int) {});
    const tolvar::MenuWindows& w = client.windows();
    client.StartClient();
    tolvar::test::waitUntil([&] { return w.mainMenu->isVisible(); });
    Shot(w.mainMenu, "main-menu");
    Click(w.mainMenu->lblOptions);
    if (tolvar::SettingsDialog* options = client.menus().OptionsDialog()) {
        Shot(options, "options");
        Click(options->cmdCancel);
    } else {
        Fail("no settings dialog");
    }
    tolvar::test::waitUntil([&] { return client.menus().OptionsDialog() == nullptr; });

    // A new account, made staff while the server is stopped.
    Click(w.mainMenu->lblNewAccount);
    Type(w.newAccount->txtName, "alice");
    Type(w.newAccount->txtPassword, "secret");
    Type(w.newAccount->txtRetype, "secret");
    Click(w.newAccount->lblConnect);
    // The server's answer reaches the player as a message box, which the prompter records instead
    // of showing.
    if (!tolvar::test::waitUntil([&] { return !prompter.boxes.isEmpty(); }, 20000))
        Fail("no answer to the new account");
    server.Stop();
    // The client sees its link closed before the server is back.
    tolvar::test::waitUntil([&] { return !client.link().IsLinkConnected(); });
    // The order matters: the level is written first, and the server then starts on the same data
    // directory, where it finds the account.
    if (!Grant(data, "alice", 4) || !server.Start(data, program, &error))
        Fail("the account was not made staff");

    Click(w.mainMenu->lblLogin);
    Type(w.login->txtName, "alice");
    Type(w.login->txtPassword, "secret");
    Shot(w.login, "login");
    Click(w.login->lblConnect);
    tolvar::test::waitUntil([&] { return w.chars->isVisible(); }, 20000);
    Click(w.chars->lblNewCharacter);
    tolvar::test::waitUntil([&] { return w.newChar->isVisible(); }, 10000);
    Type(w.newChar->txtName, "Arn");
    Shot(w.newChar, "new-character");
    Click(w.newChar->lblAddChar);
    tolvar::test::waitUntil(
        [&] {
            // The list window was visible before the character was made, so its visibility proves
            // nothing alone; the first row must also have changed from the free slot.
            return w.chars->isVisible() &&
                   w.chars->lstChars->item(0)->text() != "Free Character Slot";
        },
        10000);
    Shot(w.chars, "characters");

    // The game runs its own loop: from here on a timer plays the steps.
    tolvar::GameWindow& game = client.gameWindow();
    auto say = [&game](const QString& line) {
        game.FocusChatLine();
        QTest::keyClicks(game.txtMyChat, line);
        QTest::keyClick(game.txtMyChat, Qt::Key_Return);
    };
    // Shared by the waiting steps and set to 0 by the step before each later wait. It counts timer
    // ticks, not drawn pictures: "> 10" is met on the 11th call, about 220 ms at 20 ms a tick.
    int frames = 0;
    // A step returns true when it is done and false to be called again on the next tick, so waits
    // and actions share one list.
    const std::vector<std::function<bool()>> steps = {
        [&] { return !client.state().MapPending && ++frames > 20; },
        [&] {
            say("/help");
            frames = 0;
            return true;
        },
        [&] { return ++frames > 10; },
        [&] {
            Shot(&game, "game");
            Click(game.picInventoryButton);
            frames = 0;
            return true;
        },
        [&] { return ++frames > 10; },
        [&] {
            Shot(&game, "panels");
            QTest::keyClick(game.txtMyChat, Qt::Key_Escape);
            // The training dialog is modal: it is shot and closed from inside its loop.
            QTimer::singleShot(500, [] {
                // Null when the dialog did not open; Shot then records the failure, and there is
                // nothing to close.
                QWidget* dialog = QApplication::activeModalWidget();
                Shot(dialog, "training");
                if (dialog)
                    dialog->close();
            });
            say("/train");
            return true;
        },
        [&] {
            say("/mapeditor");
            frames = 0;
            return true;
        },
        [&] { return client.editors().mapEditor().picMapEditor->isVisible() && ++frames > 10; },
        [&] {
            Shot(&game, "map-editor");
            Click(client.editors().mapEditor().cmdCancel);
            Click(game.picQuitButton);
            return true;
        },
    };
    std::size_t current = 0;
    QTimer script;
    script.setInterval(20);
    QObject::connect(&script, &QTimer::timeout, [&] {
        // The index is checked before it is used, since the timer keeps firing after the last
        // step. Steps run only while the frame loop does, at most one a tick.
        if (current < steps.size() && client.game().frameLoop().IsRunning() && steps[current]())
            ++current;
    });
    script.start();
    // The timer is already running, because this click may lead into the game's own loop.
    Click(w.chars->lblUseCharacter);
    if (!tolvar::test::waitUntil([&] { return current == steps.size() && w.mainMenu->isVisible(); },
                                 60000)) {
        Fail("the game did not play through");
        // Counted from 1. With nine steps, "step 10" means that all were played but the main menu
        // did not come back.
        std::fprintf(stderr, "step %zu; the server's log:\n%s\n", current + 1,
                     qPrintable(server.Log()));
    }
    script.stop();
    server.Stop();
    return failures == 0 ? 0 : 1;
}

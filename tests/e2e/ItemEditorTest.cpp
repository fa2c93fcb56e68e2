// The real client as a staff member against the real tolvar-server: the
// item editor renames an item, and another player in the game is sent the
// new name at once.

#include "RealServerFixture.h"
#include "support/EventWait.h"

#include "data/GameState.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "shell/ClickLabel.h"
#include "shell/MenuScreens.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace tolvar::testing {
namespace {

// A visible top-level window by object name; nothing while there is none.
QWidget* VisibleWindow(const char* name) {
    // Qt also lists windows that are hidden, so visibility is tested as well as the name; a window
    // that was made but not yet shown does not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

class ItemEditing : public RealServerFixture {
protected:
    ItemEditing() : RealServerFixture(false) {}

    // The server's own way of making staff: the program with --grant.
    void Grant(const QString& account, int level) {
        // Runs as a separate process on the server's data folder and waits for it to end, so the
        // level is stored before the caller goes on. A failed ASSERT leaves only this function,
        // which is why callers test HasFatalFailure afterwards.
        QProcess grant;
        grant.start(ServerProcess::ProgramPath(),
                    {QStringLiteral("--data"), dataDir, QStringLiteral("--grant"), account,
                     QString::number(level)});
        ASSERT_TRUE(grant.waitForFinished(20000));
        ASSERT_EQ(grant.exitCode(), 0) << grant.readAllStandardError().toStdString();
    }
};

// alice is created and granted her level before she logs in, and Mira is already in the game by
// then, so the rename has someone to reach. The steps then drive the client's windows, and the
// checks after the loop compare what each side ended up with.
TEST_F(ItemEditing, AStaffMembersNewItemNameReachesAnotherPlayer) {
    {
        ScriptedClient setup(server.port());
        MakeAccount(setup, "alice", "Arn");
    }
    if (HasFatalFailure())
        return;
    Grant(QStringLiteral("alice"), 3);
    if (HasFatalFailure())
        return;
    ScriptedClient mira(server.port());
    MakeAccount(mira, "bob", "Mira");
    if (HasFatalFailure())
        return;
    mira.send("7\x01"
              "1\x02");
    ASSERT_TRUE(mira.nextOf(22, nullptr, SERVER_ANSWER_MS));
    mira.send("27\x01"
              "y\x02");
    ASSERT_TRUE(mira.nextOf(26, nullptr, SERVER_ANSWER_MS));

    LogInThroughTheMenus(QStringLiteral("alice"));
    if (HasFatalFailure())
        return;
    const MenuWindows& w = client->windows();

    // The steps run from a timer, inside the frame loop and inside the
    // modal windows that packets open, each once the one before is done.
    GameState& s = client->state();
    GameWindow& game = client->gameWindow();
    QString oldName;
    QStringList firstLines;
    QString editorName;
    // Each step returns false, having changed nothing, until what it needs is there; then it acts
    // once and returns true. The values it gathers are kept in the locals above for the checks at
    // the end.
    const QList<std::function<bool()>> steps = {
        [&] {
            if (!client->game().frameLoop().IsRunning() || !s.MovementEnabled)
                return false;
            // Read before the editor opens, because the rename overwrites this record.
            oldName = s.Item[1].Name.trimmed();
            QTest::keyClicks(game.txtMyChat, QStringLiteral("/edititem"));
            QTest::keyClick(game.txtMyChat, Qt::Key_Return);
            return true;
        },
        [&] {
            QWidget* index = VisibleWindow("frmIndex");
            if (!index)
                return false;
            auto* list = index->findChild<QListWidget*>(QStringLiteral("lstIndex"));
            // The bound on count() avoids reading an item that is not there when the list is
            // short.
            for (int i = 0; i < 2 && i < list->count(); ++i)
                firstLines << list->item(i)->text();
            // Row 0 is item 1, since item numbers start at 1.
            list->setCurrentRow(0);
            QTest::mouseClick(index->findChild<QPushButton*>(QStringLiteral("cmdOk")),
                              Qt::LeftButton);
            return true;
        },
        [&] {
            QWidget* editor = VisibleWindow("frmItemEditor");
            if (!editor)
                return false;
            auto* name = editor->findChild<QLineEdit*>(QStringLiteral("txtName"));
            editorName = name->text();
            name->setText(QStringLiteral("Rusty Sword"));
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("cmdSave")),
                              Qt::LeftButton);
            return true;
        },
        [&] {
            // Peeking must leave the packet queued, since the check at the end fetches it again
            // without waiting. The client's own copy has to show the new name too before the step
            // counts as done.
            return mira.peek([](const QByteArray& p) {
                           return p.startsWith("34\x01"
                                               "1\x01"
                                               "Rusty Sword\x01");
                       })
                       .has_value() &&
                   s.Item[1].Name.trimmed() == QStringLiteral("Rusty Sword");
        },
    };
    qsizetype current = 0;
    QDeadlineTimer deadline(20000);
    QTimer script;
    script.setInterval(5);
    QObject::connect(&script, &QTimer::timeout, [&] {
        // Once the script is over, whether done or failed, later ticks do nothing.
        if (current == steps.size())
            return;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "step " << current + 1 << " did not happen";
            // Moving to the end stops the script on a failure in the same way as on success, so
            // the frame loop is ended in both cases.
            current = steps.size();
        } else if (steps[current]()) {
            deadline = QDeadlineTimer(10000);
            ++current;
        }
        if (current == steps.size())
            s.GameRunning = false;
    });
    // Started ahead of the click, so that it is already ticking when the click leads into the
    // frame loop.
    script.start();
    Click(w.chars->lblUseCharacter);
    // The steps can take 20 + 3 * 10 = 50 seconds before one is reported as stuck. The 60 seconds
    // here are longer, so the failure names the step.
    EXPECT_TRUE(tolvar::test::waitUntil(
        [&] { return current == steps.size() && !client->game().frameLoop().IsRunning(); }, 60000));
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_FALSE(oldName.isEmpty());
    // The first line must show the name from before the rename. Item 2 was not edited, so its
    // current name serves.
    EXPECT_EQ(firstLines, (QStringList{"1: " + oldName, "2: " + s.Item[2].Name.trimmed()}));
    EXPECT_EQ(editorName, oldName);
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join(u'|').toStdString();
    // The whole short form Mira got: the name, picture and type of item 1.
    const std::optional<QByteArray> update = mira.nextMatching(
        [](const QByteArray& p) {
            return p.startsWith("34\x01"
                                "1\x01"
                                "Rusty Sword\x01");
        },
        0);
    ASSERT_TRUE(update);
    // Compared as a whole, so an additional field after the type would fail the test.
    EXPECT_EQ(*update, "34\x01"
                       "1\x01"
                       "Rusty Sword\x01" +
                           QByteArray::number(s.Item[1].Pic) + "\x01" +
                           QByteArray::number(s.Item[1].Type));
}

} // namespace
} // namespace tolvar::testing

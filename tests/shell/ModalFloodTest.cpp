#include "ClientFixture.h"
#include "support/EventWait.h"

#include "editors/Editors.h"
#include "editors/IndexWindow.h"
#include "game/GameWindow.h"
#include "render/SurfaceStore.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

namespace tolvar::testing {
namespace {

// A server that floods the client with packets that each open a modal
// window, while the first such window is still open.
class ModalFloodTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        StartClient();
        ASSERT_TRUE(client->link().ConnectLink());
        ASSERT_TRUE(peer.waitForClient());
    }

    // Sends `count` copies of `packet`, then a chat line, and waits until the
    // chat line is handled: every packet before it has been handled too.
    bool FloodAndWait(const QByteArray& packet, int count) {
        QByteArray bytes;
        bytes.reserve(packet.size() * count + 16);
        for (int i = 0; i < count; ++i)
            bytes += packet;
        bytes += "27\x01"
                 "flood over\x01"
                 "0\x02";
        peer.send(bytes);
        return tolvar::test::waitUntil(
            [&] { return client->gameWindow().txtChat->toPlainText().contains("flood over"); },
            20000);
    }

    static int LoopLevel() { return QThread::currentThread()->loopLevel(); }

    // Runs `action` from inside the modal window of that name once it is open.
    void WhenOpen(const char* name, std::function<void()> action) {
        open_.setInterval(1);
        QObject::connect(&open_, &QTimer::timeout, [this, name, action = std::move(action)] {
            const QWidget* top = QApplication::activeModalWidget();
            if (!top || top->objectName() != QLatin1String(name))
                return;
            open_.stop();
            action();
        });
        open_.start();
    }

    // Notes the deepest event loop seen, starting with the one it is called
    // in (a flood can be handled before the timer first fires). A window
    // stacked above `allowed` runs a loop of its own until something closes
    // it, so the timer sees it there and closes it: the test ends with a
    // failure instead of waiting for a user.
    void WatchLoops(int allowed) {
        deepest = std::max(deepest, LoopLevel());
        watch_.setInterval(1);
        QObject::connect(&watch_, &QTimer::timeout, [this, allowed] {
            deepest = std::max(deepest, LoopLevel());
            if (LoopLevel() > allowed)
                if (QWidget* top = QApplication::activeModalWidget())
                    top->close();
        });
        watch_.start();
    }

    int deepest = 0;

private:
    QTimer open_;
    QTimer watch_;
};

TEST_F(ModalFloodTest, FiveThousandAlertsNeverStackABox) {
    int depth = 0;
    int deepestBox = 0;
    int mostWaiting = 0;
    bool flooded = false;
    prompter.onBox = [&](const TestPrompter::Box&) {
        ++depth;
        deepestBox = std::max(deepestBox, depth);
        if (prompter.boxes.size() == 1) {
            // The first box stays open while the rest of the flood arrives.
            const AlertQueue& alerts = client->alerts();
            flooded = tolvar::test::waitUntil([&] {
                mostWaiting = std::max(mostWaiting, alerts.WaitingCount());
                return !alerts.Waiting().empty() && alerts.Waiting().back() == "Alert 5000";
            });
            mostWaiting = std::max(mostWaiting, alerts.WaitingCount());
        }
        --depth;
    };
    QByteArray flood;
    for (int i = 1; i <= 5000; ++i)
        flood += "1\x01"
                 "Alert " +
                 QByteArray::number(i) + "\x02";
    peer.send(flood);
    ASSERT_TRUE(tolvar::test::waitUntil(
        [&] { return prompter.boxes.size() == 1 + AlertQueue::MAX_WAITING; }));
    EXPECT_TRUE(flooded);
    EXPECT_EQ(deepestBox, 1);
    EXPECT_EQ(mostWaiting, AlertQueue::MAX_WAITING);
    // The first, then the last eight, one after the other.
    QStringList expected{"Alert 1"};
    for (int i = 5000 - AlertQueue::MAX_WAITING + 1; i <= 5000; ++i)
        expected << QStringLiteral("Alert %1").arg(i);
    EXPECT_EQ(prompter.texts(), expected);
    EXPECT_FALSE(client->alerts().Showing());
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});

    // Once the boxes are closed, the next alert opens one again.
    peer.send("1\x01"
              "Alert 1\x02");
    ASSERT_TRUE(tolvar::test::waitUntil(
        [&] { return prompter.boxes.size() == 2 + AlertQueue::MAX_WAITING; }));
    EXPECT_EQ(prompter.boxes.last().text, "Alert 1");
}

TEST_F(ModalFloodTest, RepeatsOfAnOpenOrWaitingAlertAreShownOnce) {
    bool flooded = false;
    prompter.onBox = [&](const TestPrompter::Box&) {
        if (prompter.boxes.size() == 1)
            flooded = FloodAndWait("1\x01"
                                   "Busy\x02"
                                   "1\x01"
                                   "Full\x02"
                                   "1\x01"
                                   "Full\x02",
                                   3);
    };
    peer.send("1\x01"
              "Busy\x02");
    ASSERT_TRUE(tolvar::test::waitUntil(
        [&] { return !prompter.boxes.isEmpty() && !client->alerts().Showing(); }));
    EXPECT_TRUE(flooded);
    EXPECT_EQ(prompter.texts(), (QStringList{"Busy", "Full"}));
}

TEST_F(ModalFloodTest, TradeOffersWhileTheTradeWindowIsOpenOpenNoSecond) {
    const QByteArray trade = "50\x01"
                             "1\x01"
                             "0\x01"
                             "1\x01"
                             "5\x01"
                             "2\x01"
                             "1" +
                             QByteArray("\x01"
                                        "0")
                                 .repeated(28) +
                             "\x02";
    int rows = -1;
    int trades = -1;
    bool flooded = false;
    WhenOpen("frmTrade", [&] {
        const int open = LoopLevel();
        WatchLoops(open);
        flooded = FloodAndWait(trade, 2000);
        trades = static_cast<int>(client->gameWindow().findChildren<QDialog*>("frmTrade").size());
        QDialog* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(top, nullptr);
        rows = top->findChild<QListWidget*>("lstTrade")->count();
        deepest -= open;
        top->close();
    });
    peer.send(trade);
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return rows >= 0; }));
    EXPECT_TRUE(flooded);
    EXPECT_EQ(deepest, 0) << "no event loop above the trade window's";
    EXPECT_EQ(trades, 1);
    EXPECT_EQ(rows, 1);
}

TEST_F(ModalFloodTest, IndexPacketsWhileTheIndexIsOpenOpenNoSecond) {
    IndexWindow& index = client->editors().indexWindow();
    bool flooded = false;
    bool stayedOpen = false;
    int rows = -1;
    WhenOpen("frmIndex", [&] {
        const int open = LoopLevel();
        WatchLoops(open);
        flooded = FloodAndWait("33\x02"
                               "47\x02",
                               200);
        rows = index.lstIndex->count();
        stayedOpen = index.isVisible();
        deepest -= open;
        index.cmdCancel->click();
    });
    peer.send("33\x02");
    ASSERT_TRUE(tolvar::test::waitUntil([&] { return rows >= 0 && !index.isVisible(); }));
    EXPECT_TRUE(flooded);
    EXPECT_EQ(deepest, 0) << "no event loop above the index window's";
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(rows, 255);
    EXPECT_EQ(index.windowTitle(), "Spell Index");
}

TEST_F(ModalFloodTest, AMissingPictureEndsTheClientWithOneBox) {
    prompter.onBox = [&](const TestPrompter::Box&) {
        // Asked for again while the box is open, by a packet or a frame.
        if (prompter.boxes.size() == 1)
            client->surfaces().fatal(QStringLiteral("missing file: b"));
    };
    client->surfaces().fatal(QStringLiteral("missing file: a"));
    EXPECT_EQ(prompter.texts(), QStringList{"missing file: a"});
    EXPECT_EQ(exitCalls, 1);
}

} // namespace
} // namespace tolvar::testing

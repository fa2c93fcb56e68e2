// The real client against the real tolvar-server: a character drops the
// sword it starts with, picks it up again with the pick-up key and wields it
// from the inventory panel, and the server's answers show in the client.

#include "RealServerFixture.h"
#include "support/EventWait.h"

#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/PictureButton.h"
#include "game/panels/PanelWidgets.h"
#include "game/panels/Panels.h"
#include "shell/ClickLabel.h"
#include "shell/MenuScreens.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace tolvar::testing {
namespace {

class ItemPickUp : public RealServerFixture {
protected:
    // The account and its warrior Arn, made on a plain socket.
    void MakeArn() {
        // The socket closes when the function returns, before the client logs in with the same
        // account.
        ScriptedClient raw(server.port());
        QByteArray list;
        MakeAccount(raw, "alice", "Arn", &list);
        // Three character slots of name, class and level: Arn the Warrior at level 1, then two
        // free slots with empty texts and level 0.
        ASSERT_EQ(list, QByteArray("2\x01"
                                   "Arn\x01"
                                   "Warrior\x01"
                                   "1\x01\x01\x01"
                                   "0\x01\x01\x01"
                                   "0"));
    }
};

// Four steps follow the sword from worn to dropped, back in the bag and worn again. Each waits for
// the effect of the one before to reach the client's state, and the row text noted on the way is
// compared at the end.
TEST_F(ItemPickUp, DropPickUpAndWieldTheSword) {
    MakeArn();
    if (HasFatalFailure())
        return;
    LogInThroughTheMenus(QStringLiteral("alice"));
    if (HasFatalFailure())
        return;
    const MenuWindows& w = client->windows();

    GameState& s = client->state();
    GameWindow& game = client->gameWindow();
    Panels& panels = client->game().panels();
    InventoryPanel& inv = panels.inventory();
    // Inventory slots count from 1, list rows from 0.
    const auto row = [&](int slot) { return inv.lstInv->item(slot - 1)->text(); };
    const auto select = [&](int slot) {
        const QRect r = inv.lstInv->visualItemRect(inv.lstInv->item(slot - 1));
        // Sent to the viewport because that is the widget of a list view that receives mouse
        // events. The selection thus goes the way of a player's click.
        QTest::mousePress(inv.lstInv->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(inv.lstInv->viewport(), Qt::LeftButton, {}, r.center());
    };
    // Gives the item number lying on the player's own tile, or 0 when there is none.
    const auto itemUnderMe = [&] {
        const PlayerRecord& me = s.LocalPlayer();
        for (int k = 1; k <= MAX_MAP_ITEMS; ++k)
            if (s.MapItem[k].Num != 0 && s.MapItem[k].X == me.X && s.MapItem[k].Y == me.Y)
                return int(s.MapItem[k].Num);
        return 0;
    };
    QStringList rowsSeen;
    int droppedItem = 0;

    // Each step is polled from inside the frame loop until it returns true.
    const QList<std::function<bool()>> steps = {
        [&] {
            // The inventory arrives from the server, so an empty slot 1 means it is too early to
            // drop anything.
            if (!s.MovementEnabled || s.Inventory[1].Num == 0)
                return false;
            panels.ToggleInventoryPanel();
            rowsSeen << row(1);
            select(1);
            Click(inv.lblDropItem);
            return true;
        },
        [&] {
            // The pick-up key counts while the chat line has the keyboard.
            if (s.Inventory[1].Num != 0 || itemUnderMe() == 0)
                return false;
            // Focus may not take effect in the same tick. If it has not, the step returns false
            // and tries again at the next one, before any key is pressed.
            game.txtMyChat->setFocus();
            if (QApplication::activeWindow() != &game ||
                QApplication::focusWidget() != game.txtMyChat)
                return false;
            droppedItem = itemUnderMe();
            // Brings the list up to date before its text is read, so the row noted is the one
            // after the drop.
            panels.RefreshInventoryList();
            rowsSeen << row(1);
            // Only pressed here: the key stays down until the next step sees the item back in slot
            // 1 and releases it.
            QTest::keyPress(game.txtMyChat, Qt::Key_Return);
            return true;
        },
        [&] {
            if (s.Inventory[1].Num == 0)
                return false;
            QTest::keyRelease(game.txtMyChat, Qt::Key_Return);
            panels.RefreshInventoryList();
            rowsSeen << row(1);
            select(1);
            Click(inv.lblUseItem);
            return true;
        },
        [&] {
            if (s.GetPlayerEquipment(s.LocalPlayerIndex, 2) != 1)
                return false;
            panels.RefreshInventoryList();
            rowsSeen << row(1);
            return true;
        },
    };

    qsizetype current = 0;
    bool ended = false;
    QDeadlineTimer deadline(20000);
    QTimer script;
    script.setInterval(5);
    QObject::connect(&script, &QTimer::timeout, [&] {
        // Nothing happens until the game is running, but the first deadline has been counting
        // since it was made, so entering the game uses up part of its 20 seconds.
        if (ended || !client->game().frameLoop().IsRunning())
            return;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "step " << current + 1 << " did not happen";
            ended = true;
        } else if (steps[current]()) {
            deadline = QDeadlineTimer(10000);
            // Counts the finished step first and then compares, so the script ends with the
            // fourth.
            ended = ++current == steps.size();
        }
        // Quitting through the button ends the frame loop after success and failure alike, and the
        // wait below depends on that.
        if (ended)
            QTest::mouseClick(game.picQuitButton, Qt::LeftButton);
    });
    script.start();
    Click(w.chars->lblUseCharacter);
    EXPECT_TRUE(tolvar::test::waitUntil(
        [&] { return ended && !client->game().frameLoop().IsRunning(); }, 60000));

    // One row from each step. Dropping empties the slot, and the third entry shows that an item
    // picked up is not worn until it is used.
    EXPECT_EQ(rowsSeen, (QStringList{"1: Short Sword (worn)", "<free inventory slot>",
                                     "1: Short Sword", "1: Short Sword (worn)"}));
    EXPECT_EQ(droppedItem, 1);
    // What the client asked for, on the wire.
    const QList<QByteArray> sent = tap->ClientPackets();
    // Looks for a whole packet, not a beginning, so "28" matches only a pick-up request without
    // fields.
    const auto has = [&](const QByteArray& p) { return sent.contains(p); };
    // The drop request names slot 1; the use request further down names the same slot.
    EXPECT_TRUE(has("29\x01"
                    "1\x01"
                    "0"));
    EXPECT_TRUE(has("28"));
    EXPECT_TRUE(has("16\x01"
                    "1"));
    // And what the server answered.
    const QList<QByteArray> got = tap->ServerPackets();
    EXPECT_TRUE(got.contains("27\x01You pick up the Short Sword.\x01"
                             "7"));
    EXPECT_TRUE(got.contains("9\x01"
                             "1\x01"
                             "0\x01"
                             "0\x01"
                             "0"));
}

} // namespace
} // namespace tolvar::testing

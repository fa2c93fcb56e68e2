/*
 * Drives the inventory panel as a player and the server would, and checks rows, selection, picture
 * and outgoing packets. A test fills slots in the game state with SetSlot, or sends a packet
 * through Receive, which runs the real handlers and refreshes the list through a host hook.
 * SetSlot alone redraws nothing, so a refresh has to follow before the rows are read. Clicks go to
 * the real widgets, and what they send is read back from the sink. Slots count from 1 and list
 * rows from 0, so row 2 is slot 3.
 */
#include "PanelRig.h"

#include "game/PictureButton.h"

#include <QLabel>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// GoogleTest makes a new fixture object for each test, so slots, selection and recorded packets
// start afresh.
struct InventoryPanelTest : ::testing::Test, PanelRig {};

TEST_F(InventoryPanelTest, ControlsAndStartHidden) {
    EXPECT_EQ(inv.objectName(), QStringLiteral("picInvList"));
    EXPECT_EQ(inv.parentWidget(), &w);
    EXPECT_EQ(inv.geometry(), QRect(8, 8, 169, 195));
    EXPECT_TRUE(inv.isHidden());
    EXPECT_EQ(inv.lblTitle->text(), QStringLiteral("Inventory"));
    EXPECT_EQ(inv.palette().color(QPalette::Window), QColor(Qt::white));
    // Looked up from the window by object name, which also proves that the list sits below the
    // window and carries that name.
    EXPECT_EQ(w.findChild<QListWidget*>(QStringLiteral("lstInv")), inv.lstInv);
    EXPECT_EQ(inv.picInvSelected->size(), QSize(32, 32));
    EXPECT_EQ(inv.lblUseItem->text(), QStringLiteral("Use Item"));
    EXPECT_EQ(inv.lblDropItem->text(), QStringLiteral("Drop Item"));
    EXPECT_EQ(inv.lblCancel->text(), QStringLiteral("Hide"));
    const QFont font = inv.lstInv->font();
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(inv.lstInv->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(inv.lstInv->palette().color(QPalette::Base), QColor(Qt::black));
}

TEST_F(InventoryPanelTest, RowsMarkWornSlotsAndCurrencyAmounts) {
    SetSlot(1, 1, 150); // a currency stack
    SetSlot(2, 1, 7);   // currency, even when named as worn
    SetSlot(3, 2);      // a worn weapon
    // A value of 1 on an item that is not currency must not appear as an amount: the row reads "4:
    // Potion".
    SetSlot(4, 3, 1);
    SetSlot(5, 0);
    // Equipment holds inventory slot numbers, not item numbers: 3 marks the sword in slot 3, and 2
    // points at the gold in slot 2, where the amount wins over the worn mark.
    me().Equipment[1] = 3;
    me().Equipment[4] = 2;
    panels.RefreshInventoryList();

    const QStringList rows = Rows(inv.lstInv);
    // An ASSERT, because rows.at(49) below would be out of range on a shorter list.
    ASSERT_EQ(rows.size(), 50);
    EXPECT_EQ(rows.mid(0, 6),
              (QStringList{"1: Gold (150)", "2: Gold (7)", "3: Iron Sword (worn)", "4: Potion",
                           "<free inventory slot>", "<free inventory slot>"}));
    EXPECT_EQ(rows.at(49), QStringLiteral("<free inventory slot>"));
    // Before any click no row shows as chosen: nothing is.
    EXPECT_EQ(inv.lstInv->currentRow(), -1);
    EXPECT_TRUE(inv.lblInvSelected->text().isEmpty());
}

TEST_F(InventoryPanelTest, InventoryPacketsRefillTheList) {
    panels.RefreshInventoryList();
    // Slot 6 gets an iron sword, then the server says slots 9 and 6 are worn
    // (the first two fields arrive swapped).
    Receive("8" S "6" S "2" S "1" S "0");
    EXPECT_EQ(inv.lstInv->item(5)->text(), QStringLiteral("6: Iron Sword"));
    // This packet carries slot numbers and no item data, so the new text needs both the item
    // stored by the packet before and a rebuilt row.
    Receive("9" S "6" S "9" S "0" S "0");
    EXPECT_EQ(inv.lstInv->item(5)->text(), QStringLiteral("6: Iron Sword (worn)"));
    EXPECT_EQ(inv.lstInv->currentRow(), -1); // nothing clicked
}

TEST_F(InventoryPanelTest, ClickingARowSelectsTheSlotAndShowsItsPicture) {
    SetSlot(3, 2);
    QList<int> pictures;
    // Records each item number asked for and paints the box red, so that one pixel tells whether
    // the hook ran.
    panels.ShowInventoryItemPicture = [&pictures](int itemNum, PictureBox& box) {
        pictures << itemNum;
        box.Canvas().fill(Qt::red);
    };
    // Qt reports a focus widget only for an active window, so the window is shown and activated
    // first.
    Show();
    panels.ToggleInventoryPanel();
    ASSERT_TRUE(inv.isVisible());

    ClickRow(inv.lstInv, 2);
    EXPECT_EQ(panels.SelectedInvSlot, 3);
    EXPECT_EQ(inv.lblInvSelected->text(), QStringLiteral("<slot 3>"));
    EXPECT_EQ(pictures, QList<int>{2});
    EXPECT_EQ(inv.picInvSelected->Canvas().pixelColor(5, 5), QColor(Qt::red));
    // The list passes the focus on to the chat line.
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.txtMyChat));

    // An empty slot can be chosen too, but the hook is not called for it: pictures keeps its
    // single entry, and the box has to turn black without it.
    ClickRow(inv.lstInv, 4); // empty
    EXPECT_EQ(panels.SelectedInvSlot, 5);
    EXPECT_EQ(pictures, QList<int>{2});
    EXPECT_EQ(inv.picInvSelected->Canvas().pixelColor(5, 5), QColor(Qt::black));

    // A refill keeps the clicked slot.
    panels.RefreshInventoryList();
    EXPECT_EQ(panels.SelectedInvSlot, 5);
}

TEST_F(InventoryPanelTest, UseItemSendsTheClickedSlot) {
    SetSlot(4, 3, 1);
    Show();
    panels.ToggleInventoryPanel();
    Click(inv.lblUseItem); // nothing clicked yet
    EXPECT_TRUE(sink.packets.isEmpty());
    ClickRow(inv.lstInv, 3);
    Click(inv.lblUseItem);
    // The packet names slot 4, not item 3 that lies in it.
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"16" S "4" E});
}

TEST_F(InventoryPanelTest, DropSendsAmountZeroForAnItemAndNothingForAnEmptySlot) {
    SetSlot(2, 2);
    Show();
    panels.ToggleInventoryPanel();
    ClickRow(inv.lstInv, 4); // empty slot 5
    Click(inv.lblDropItem);
    EXPECT_TRUE(sink.packets.isEmpty());

    ClickRow(inv.lstInv, 1);
    // Painted red after the row click, so the black pixel below can only come from the drop.
    inv.picInvSelected->Canvas().fill(Qt::red);
    Click(inv.lblDropItem);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"29" S "2" S "0" E});
    EXPECT_EQ(inv.picInvSelected->Canvas().pixelColor(5, 5), QColor(Qt::black));
}

TEST_F(InventoryPanelTest, ARefillKeepsTheClickedSlotForDrop) {
    // Slot 1 is filled as well, so a selection that fell back to the first row would send slot 1
    // and be noticed.
    SetSlot(1, 3, 1);
    SetSlot(2, 2);
    Show();
    panels.ToggleInventoryPanel();
    ClickRow(inv.lstInv, 1);
    panels.RefreshInventoryList();
    Click(inv.lblDropItem);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"29" S "2" S "0" E});
    EXPECT_EQ(panels.SelectedInvSlot, 2);
}

// Whatever the server changes, the highlight, the picture and the label
// show the same slot, and the clicked one stays chosen.
TEST_F(InventoryPanelTest, HighlightPictureAndLabelAgreeAfterEveryChange) {
    SetSlot(1, 3, 1);
    SetSlot(2, 3, 1);
    panels.ShowInventoryItemPicture = [](int itemNum, PictureBox& box) {
        // Each item gets its own shade: potion 3 * 40 = 120, gold 1 * 40 = 40.
        box.Canvas().fill(QColor(itemNum * 40, 0, 0));
    };
    const auto pictureOf = [this] { return inv.picInvSelected->Canvas().pixelColor(5, 5); };
    Show();
    panels.ToggleInventoryPanel();
    ClickRow(inv.lstInv, 1);
    ASSERT_EQ(pictureOf(), QColor(120, 0, 0));

    struct Step {
        const char* name;
        QByteArray packet;
        QColor picture;
    };
    // The steps build on each other in one game state. Packet 8 names the slot and then its item;
    // the third step leaves slot 2 alone, so the 40 of the gold from the second must still show.
    const Step steps[] = {
        {"another slot changes", "8" S "1" S "0" S "0" S "0", QColor(120, 0, 0)},
        {"the slot now holds gold", "8" S "2" S "1" S "40" S "0", QColor(40, 0, 0)},
        {"a worn item elsewhere", "9" S "5" S "0" S "0" S "0", QColor(40, 0, 0)},
        {"the slot is emptied", "8" S "2" S "0" S "0" S "0", QColor(Qt::black)},
    };
    for (const Step& step : steps) {
        Receive(step.packet);
        EXPECT_EQ(inv.lstInv->currentRow(), 1) << step.name;
        EXPECT_EQ(inv.lblInvSelected->text(), QStringLiteral("<slot 2>")) << step.name;
        EXPECT_EQ(pictureOf(), step.picture) << step.name;
        EXPECT_EQ(panels.SelectedInvSlot, 2) << step.name;
    }
}

TEST_F(InventoryPanelTest, DropOfCurrencyAsksForTheAmountInsteadOfSending) {
    SetSlot(1, 1, 150);
    Show();
    panels.ToggleInventoryPanel();
    bool asked = false;
    // Set up before the click, since the drop click stays inside the dialog's event loop until the
    // dialog closes.
    WhenModal(QStringLiteral("frmDrop"), [&](QWidget* dialog) {
        // Without this flag the test would also pass if no dialog opened, as the sink is empty
        // then too.
        asked = true;
        EXPECT_TRUE(sink.packets.isEmpty());
        Click(dialog->findChild<QWidget*>(QStringLiteral("cmdCancel")));
    });
    ClickRow(inv.lstInv, 0);
    Click(inv.lblDropItem);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(sink.packets.isEmpty());
}

TEST_F(InventoryPanelTest, InventoryButtonRefreshesAndTogglesThePanel) {
    Show();
    // Changed without a refresh, so the row text below can only come from the button's own
    // refresh.
    SetSlot(1, 3, 1);
    Click(w.picInventoryButton);
    EXPECT_TRUE(inv.isVisible());
    EXPECT_EQ(inv.lstInv->item(0)->text(), QStringLiteral("1: Potion"));
    // The click that closes the panel refreshes as well, so the hidden list already shows the
    // emptied slot.
    SetSlot(1, 0);
    Click(w.picInventoryButton);
    EXPECT_FALSE(inv.isVisible());
    EXPECT_EQ(inv.lstInv->item(0)->text(), QStringLiteral("<free inventory slot>"));
    Click(w.picInventoryButton);
    Click(inv.lblCancel);
    EXPECT_FALSE(inv.isVisible());
    EXPECT_TRUE(sink.packets.isEmpty());
}

TEST_F(InventoryPanelTest, StatsAndTradeButtonsAskTheServer) {
    Show();
    Click(w.picStatsButton);
    w.SetTradeButtonVisible(true);
    Click(w.picTradeButton);
    // Both requests are a bare number with its terminator, in the order of the clicks.
    EXPECT_EQ(TakePackets(), (QList<QByteArray>{"24" E, "53" E}));
}

} // namespace

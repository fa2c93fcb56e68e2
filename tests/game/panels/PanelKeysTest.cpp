/*
 * Covers the keys, chat commands and mouse drags that work the inventory and spell panels. Keys
 * and typed lines go through the chat line, and their effect is read from panel visibility, panel
 * position or the packets sent. Dragging keeps the point of the press in DragOriginX and
 * DragOriginY and shifts the panel by the pointer's distance from it, so a press has to come
 * before the moves.
 */
#include "PanelRig.h"

#include "game/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

struct PanelKeysTest : ::testing::Test, PanelRig {
    // Spell 9 sits in spell slot 4, so the two numbers differ and F3 can be seen to send the slot.
    PanelKeysTest() {
        SetSlot(3, 3, 1);
        state.Spell[9].Name.set(QStringLiteral("Heal"));
        state.SpellSlots[4] = 9;
    }
    void Release(Qt::Key key) { QTest::keyClick(w.txtMyChat, key); }
};

TEST_F(PanelKeysTest, F4UsesTheClickedItemAndNothingBefore) {
    Show();
    Release(Qt::Key_F4);
    EXPECT_TRUE(sink.packets.isEmpty());
    panels.ToggleInventoryPanel();
    ClickRow(inv.lstInv, 2);
    w.FocusChatLine();
    Release(Qt::Key_F4);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"16" S "3" E});
}

TEST_F(PanelKeysTest, F3CastsTheClickedSpell) {
    Show();
    Release(Qt::Key_F3);
    EXPECT_TRUE(sink.packets.isEmpty());
    // Packet 51 opens the spell panel, whose rows can then be clicked: row 3 is slot 4.
    Receive("51");
    ClickRow(spells.lstSpells, 3);
    w.FocusChatLine();
    Release(Qt::Key_F3);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"61" S "4" E});
}

TEST_F(PanelKeysTest, EscapeHidesBothPanels) {
    Show();
    panels.ToggleInventoryPanel();
    Receive("51");
    ASSERT_TRUE(inv.isVisible() && spells.isVisible());
    Release(Qt::Key_Escape);
    EXPECT_FALSE(inv.isVisible());
    EXPECT_FALSE(spells.isVisible());
    Release(Qt::Key_F2); // no action
    EXPECT_TRUE(sink.packets.isEmpty());
}

// The command works in upper and lower case, refills the list as it toggles, and stays local: no
// packet is sent.
TEST_F(PanelKeysTest, InvCommandRefreshesAndTogglesThePanel) {
    Show();
    TypeLine(QStringLiteral("/INV"));
    EXPECT_TRUE(inv.isVisible());
    EXPECT_EQ(inv.lstInv->item(2)->text(), QStringLiteral("3: Potion"));
    EXPECT_TRUE(w.txtMyChat->text().isEmpty());
    TypeLine(QStringLiteral("/inv"));
    EXPECT_FALSE(inv.isVisible());
    EXPECT_TRUE(sink.packets.isEmpty());
}

TEST_F(PanelKeysTest, ResetUiMovesBothPanelsToTheCorner) {
    Show();
    inv.move(120, 90);
    spells.move(300, 40);
    TypeLine(QStringLiteral("/resetui"));
    EXPECT_EQ(inv.pos(), QPoint(0, 0));
    EXPECT_EQ(spells.pos(), QPoint(0, 0));
}

TEST_F(PanelKeysTest, TrainCommandAndTrainButtonOpenTheTrainingDialog) {
    Show();
    int opened = 0;
    auto train = [&](int row) {
        // Captures row by value because the callback runs after train has returned; opened belongs
        // to the test and outlives it. A call to train has to come before the command or click
        // that opens the dialog.
        WhenModal(QStringLiteral("frmTraining"), [&, row](QWidget* dialog) {
            ++opened;
            auto* stat = dialog->findChild<QComboBox*>(QStringLiteral("cmbStat"));
            EXPECT_EQ(stat->currentIndex(), 0); // fresh: Strength
            stat->setCurrentIndex(row);
            Click(dialog->findChild<QWidget*>(QStringLiteral("lblTrain")));
            Click(dialog->findChild<QWidget*>(QStringLiteral("lblCancel")));
        });
    };
    train(2);
    TypeLine(QStringLiteral("/train"));
    train(3);
    Click(w.picTrainButton);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(TakePackets(), (QList<QByteArray>{"18" S "2" E, "18" S "3" E}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Events carry the changed button and the held buttons separately: a move names no changed button,
// and a release no longer counts its own among those held.
struct DragTest : ::testing::Test, PanelRig {
    DragTest() {
        Show();
        panels.ToggleInventoryPanel();
    }
    void Press(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        SendMouse(target, QEvent::MouseButtonPress, at, button, button);
    }
    void MoveTo(QWidget* target, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        SendMouse(target, QEvent::MouseMove, at, Qt::NoButton, held);
    }
    void Up(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        SendMouse(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
};

// Starts from (8, 8) with the origin at (150, 186). Moving to (160, 190) adds (10, 4) and gives
// (18, 12). The origin stays as it was, so (145, 186) then adds (-5, 0) and gives (13, 12).
TEST_F(DragTest, TheBackgroundDragsThePanelWithTheLeftButton) {
    const QPoint background(150, 186);
    ASSERT_EQ(inv.childAt(background), nullptr);
    Press(&inv, background);
    EXPECT_EQ(inv.DragOriginX, 150);
    EXPECT_EQ(inv.DragOriginY, 186);
    MoveTo(&inv, QPoint(160, 190));
    EXPECT_EQ(inv.pos(), QPoint(18, 12));
    // The panel moved under the pointer: the next position is relative to it.
    MoveTo(&inv, QPoint(145, 186));
    EXPECT_EQ(inv.pos(), QPoint(13, 12));
    // Only exactly the left button drags.
    MoveTo(&inv, QPoint(170, 200), Qt::LeftButton | Qt::RightButton);
    MoveTo(&inv, QPoint(170, 200), Qt::RightButton);
    EXPECT_EQ(inv.pos(), QPoint(13, 12));
    Up(&inv, QPoint(170, 200));
    MoveTo(&inv, QPoint(170, 200), Qt::NoButton);
    EXPECT_EQ(inv.pos(), QPoint(13, 12));
}

// The origin is taken on a right press too; the button matters for the move. (151, 187) lies (1,
// 1) from the origin, so (8, 8) becomes (9, 9).
TEST_F(DragTest, ARightPressSetsTheOriginForALaterLeftDrag) {
    Press(&inv, QPoint(150, 186), Qt::RightButton);
    EXPECT_EQ(inv.DragOriginX, 150);
    MoveTo(&inv, QPoint(151, 187), Qt::LeftButton);
    EXPECT_EQ(inv.pos(), QPoint(9, 9));
}

// The first press leaves 150 in DragOriginX, which must survive: a press taken over from a child
// would replace it, and moves measured against it would shift the panel away from (8, 8).
TEST_F(DragTest, PressesOnLabelsAndListsDoNotDrag) {
    Press(&inv, QPoint(150, 186)); // an earlier origin
    Up(&inv, QPoint(150, 186));
    // The label ignores the press and hands it on to the panel.
    QWidget* label = inv.lblInvSelected;
    Press(label, QPoint(2, 2));
    MoveTo(label, QPoint(40, 10));
    Up(label, QPoint(40, 10));
    QWidget* title = inv.lblTitle;
    Press(title, QPoint(5, 5));
    MoveTo(title, QPoint(60, 10));
    Up(title, QPoint(60, 10));
    // A list widget receives its mouse events on the viewport, so they are sent there.
    QTest::mousePress(inv.lstInv->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    MoveTo(inv.lstInv->viewport(), QPoint(80, 60));
    QTest::mouseRelease(inv.lstInv->viewport(), Qt::LeftButton, {}, QPoint(80, 60));
    EXPECT_EQ(inv.pos(), QPoint(8, 8));
    EXPECT_EQ(inv.DragOriginX, 150);
}

TEST_F(DragTest, TheSpellPanelDragsToo) {
    Receive("51");
    Press(&spells, QPoint(100, 175));
    ASSERT_EQ(spells.childAt(QPoint(100, 175)), nullptr);
    MoveTo(&spells, QPoint(90, 170));
    // The move is (-10, -5), so the expected position implies a start at (176, 8).
    EXPECT_EQ(spells.pos(), QPoint(166, 3));
}

} // namespace

#include "PanelRig.h"

#include "game/PictureButton.h"

#include <QLabel>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// Whatever the player clicks beside the map, typing goes on in the chat line.
class PanelFocusTest : public ::testing::Test, public PanelRig {
protected:
    void SetUp() override {
        Show();
        w.SetTradeButtonVisible(true);
        SetSlot(1, 2);
        panels.ToggleInventoryPanel();
        panels.RefreshSpellList({QStringLiteral("1: Fireball")});
    }
    void ExpectTypingGoesToTheChatLine(const char* what) {
        // After a dialog the window system makes the game window active
        // again; the focus is then where the window had it.
        if (!w.isActiveWindow()) {
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w)) << what;
        }
        EXPECT_EQ(QApplication::focusWidget(), w.txtMyChat) << what;
        w.txtMyChat->clear();
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                         QStringLiteral("hi"));
        EXPECT_EQ(w.txtMyChat->text(), QStringLiteral("hi")) << what;
        w.txtMyChat->clear();
    }
};

TEST_F(PanelFocusTest, EveryPanelButtonHandsTheFocusBack) {
    struct Case {
        const char* name;
        QWidget* widget;
    };
    const Case cases[] = {
        {"stats", w.picStatsButton},
        {"trade", w.picTradeButton},
        {"use item", inv.lblUseItem},
        {"drop item", inv.lblDropItem},
        {"cast", spells.lblCast},
        {"inventory hide", inv.lblCancel},
        {"spells hide", spells.lblSpellsCancel},
        {"inventory", w.picInventoryButton},
        {"spells", w.picSpellsButton},
    };
    for (const Case& c : cases) {
        // Where a press on the map or a list could leave it.
        w.picScreen->setFocus();
        Click(c.widget);
        ExpectTypingGoesToTheChatLine(c.name);
    }
}

TEST_F(PanelFocusTest, ListRowsHandTheFocusBack) {
    ClickRow(inv.lstInv, 0);
    ExpectTypingGoesToTheChatLine("inventory row");
    ClickRow(spells.lstSpells, 0);
    ExpectTypingGoesToTheChatLine("spell row");
}

TEST_F(PanelFocusTest, TheTrainingDialogHandsTheFocusBackWhenItCloses) {
    bool opened = false;
    WhenModal(QStringLiteral("frmTraining"), [&](QWidget* dialog) {
        opened = true;
        static_cast<QDialog*>(dialog)->reject();
    });
    Click(w.picTrainButton);
    ASSERT_TRUE(opened);
    ExpectTypingGoesToTheChatLine("train");
}

TEST_F(PanelFocusTest, EscapeBringsTheFocusBack) {
    w.picScreen->setFocus();
    QTest::keyClick(w.picScreen, Qt::Key_Escape);
    ExpectTypingGoesToTheChatLine("escape");
}

} // namespace

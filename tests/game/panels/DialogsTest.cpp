/*
 * Drives the trade, repair, training and drop dialogs as a player would and compares the packets
 * sent. A dialog is modal and holds up the call that opens it, so a test first hands WhenModal the
 * steps to run inside the dialog and then makes that call; the steps must close the dialog for the
 * call to return. What they see goes into local variables that are checked afterwards. Trades open
 * from a received packet built with Offers, repair from within a trade, training by a direct call
 * and the drop dialog from the inventory panel.
 */
#include "PanelRig.h"

#include "game/PictureButton.h"
#include "game/dialogs/DropDialog.h"
#include "game/dialogs/GameDialog.h"
#include "game/dialogs/TradeDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// Looks a control up by its object name, as a plain QWidget unless a type is given. EXPECT is used
// because ASSERT cannot stand in a function that returns a value; a missing control is reported by
// name and comes back as null.
template <typename T = QWidget> T* Child(QWidget* dialog, const char* name) {
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The eight offers of a shop-trade packet after the shop and repair fields.
QByteArray Offers(const QList<std::array<int, 4>>& set) {
    QByteArray fields;
    // An offer is four numbers: the item to give, its amount, the item to get, its amount. Missing
    // offers are filled with zeros, so the packet has 32 numbers whatever the test passes in, and
    // offers past the eighth are ignored.
    for (int k = 0; k < 8; ++k) {
        const std::array<int, 4> o = k < set.size() ? set.at(k) : std::array<int, 4>{0, 0, 0, 0};
        // Each number brings its separator in front, so the result can be added straight to the
        // fields before it.
        for (int v : o)
            fields += S + QByteArray::number(v);
    }
    return fields;
}

// Names shop 1, the shop that the trade packets here refer to, and shows the window before any
// dialog is opened over it.
struct DialogsTest : ::testing::Test, PanelRig {
    DialogsTest() {
        state.Shop[1].Name.set(QStringLiteral("Smithy"));
        Show();
    }
};

// Incomplete offers are left out of the list, and a deal sends the row's position counted from 1,
// not the offer's number in the packet. Offer 3 is the second row here and is sent as 2.
TEST_F(DialogsTest, TradeListsCompleteOffersAndDealsByListPosition) {
    QStringList rows;
    bool fixShown = false;
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tolvar 4"));
        // Without a close button the dialog is left through its own Cancel.
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_EQ(Child<QLabel>(dialog, "lblTitle")->text(), QStringLiteral("Trade"));
        auto* list = Child<QListWidget>(dialog, "lstTrade");
        rows = Rows(list);
        EXPECT_EQ(list->currentRow(), 0);
        fixShown = !Child(dialog, "lblFixItem")->isHidden();
        Click(Child(dialog, "lblDeal"));
        // Row 1 holds offer 3, since offer 2 gives nothing in return and has no row.
        list->setCurrentRow(1);
        Click(Child(dialog, "lblDeal"));
        EXPECT_TRUE(dialog->isVisible()); // a deal leaves it open
        Click(Child(dialog, "lblCancel"));
    });
    // Offer 1 and 3 are complete; offer 2 has no get item.
    Receive("50" S "1" S "1" + Offers({{1, 100, 2, 1}, {3, 5, 0, 0}, {3, 2, 1, 50}}));
    EXPECT_EQ(rows, (QStringList{"Give Smithy 100 Gold for 1 Iron Sword",
                                 "Give Smithy 2 Potion for 50 Gold"}));
    EXPECT_TRUE(fixShown);
    // The order matters: first the deal on the row selected at the start, then the one on the row
    // chosen by hand.
    EXPECT_EQ(TakePackets(), (QList<QByteArray>{"54" S "1" E, "54" S "2" E}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Offer 2 is the only row and is sent as position 1. The third field of the packet is 0 this time,
// which hides the repair label.
TEST_F(DialogsTest, TradeWithAnEmptyFirstOfferDealsPositionOne) {
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* dialog) {
        EXPECT_EQ(Child<QListWidget>(dialog, "lstTrade")->count(), 1);
        EXPECT_TRUE(Child(dialog, "lblFixItem")->isHidden());
        Click(Child(dialog, "lblDeal"));
        Click(Child(dialog, "lblCancel"));
    });
    Receive("50" S "1" S "0" + Offers({{0, 0, 0, 0}, {2, 1, 1, 300}}));
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"54" S "1" E});
}

TEST_F(DialogsTest, TradeWithNoOffersSendsNothing) {
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* dialog) {
        auto* list = Child<QListWidget>(dialog, "lstTrade");
        EXPECT_EQ(list->count(), 0);
        // With no rows there is no current one, and the deal has nothing to send.
        EXPECT_EQ(list->currentRow(), -1);
        Click(Child(dialog, "lblDeal"));
        Click(Child(dialog, "lblCancel"));
    });
    Receive("50" S "1" S "1" + Offers({}));
    EXPECT_TRUE(sink.packets.isEmpty());
}

// The two packets differ in both the number of rows and the repair label, so either would show if
// the second had reached the open dialog.
TEST_F(DialogsTest, EachTradeOpensWithAFreshListAndOffersArrivingMeanwhileAreDropped) {
    const QByteArray trade = "50" S "1" S "1" + Offers({{3, 2, 1, 50}});
    const QByteArray noFix = "50" S "1" S "0" + Offers({{3, 2, 1, 50}, {3, 1, 1, 20}});
    int rowsSeen = 0;
    bool fixShown = false;
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* dialog) {
        Receive(noFix); // no second window, and the open one stays as it is
        rowsSeen = Child<QListWidget>(dialog, "lstTrade")->count();
        fixShown = !Child(dialog, "lblFixItem")->isHidden();
        Click(Child(dialog, "lblCancel"));
    });
    Receive(trade);
    // One row is from the first packet; the one that came meanwhile would have made it two.
    EXPECT_EQ(rowsSeen, 1);
    EXPECT_TRUE(fixShown);
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* dialog) {
        rowsSeen = Child<QListWidget>(dialog, "lstTrade")->count();
        Click(Child(dialog, "lblCancel"));
    });
    // Opens the dialog again with the same offer: a single row shows that neither the earlier list
    // nor the dropped offers were carried over.
    Receive(trade);
    EXPECT_EQ(rowsSeen, 1);
}

// The list has one row for each of the 50 inventory slots, empty ones too, so a row's index plus 1
// is always the slot number.
TEST_F(DialogsTest, FixItemListsTheInventoryAndSendsTheChosenSlot) {
    SetSlot(1, 3, 1);
    SetSlot(4, 2);
    QStringList rows;
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* trade) {
        // Set up before the repair label is clicked, since that click does not return until the
        // repair dialog has closed. Control then comes back here and the trade is cancelled.
        WhenModal(QStringLiteral("frmFixItem"), [&](QWidget* repair) {
            EXPECT_EQ(repair->windowTitle(), QStringLiteral("Tolvar 4"));
            EXPECT_EQ(Child<QLabel>(repair, "lblTitle")->text(), QStringLiteral("Fix Item"));
            EXPECT_EQ(Child<QLabel>(repair, "lblPrompt")->text(),
                      QStringLiteral("Please select the item you wish to fix."));
            auto* items = Child<QComboBox>(repair, "cmbItem");
            EXPECT_FALSE(items->isEditable());
            for (int i = 0; i < items->count(); ++i)
                rows << items->itemText(i);
            EXPECT_EQ(items->currentIndex(), 0);
            // Index 3 is slot 4, where the sword lies.
            items->setCurrentIndex(3);
            Click(Child(repair, "lblFix"));
            items->setCurrentIndex(1); // an empty slot is asked for too
            Click(Child(repair, "lblFix"));
            Click(Child(repair, "lblCancel"));
        });
        Click(Child(trade, "lblFixItem"));
        Click(Child(trade, "lblCancel"));
    });
    Receive("50" S "1" S "1" + Offers({}));
    // Must hold before the first five rows are compared.
    ASSERT_EQ(rows.size(), 50);
    EXPECT_EQ(rows.mid(0, 5), (QStringList{"1: Potion", "<empty slot>", "<empty slot>",
                                           "4: Iron Sword", "<empty slot>"}));
    EXPECT_EQ(TakePackets(), (QList<QByteArray>{"55" S "4" E, "55" S "2" E}));
}

// The number sent is the row counted from 0, unlike the trade and repair packets, which count from
// 1. Strength is 0 and Speed is 3, so the order of the list is part of the message.
TEST_F(DialogsTest, TrainingSendsTheRowPosition) {
    QStringList rows;
    WhenModal(QStringLiteral("frmTraining"), [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tolvar 4"));
        EXPECT_EQ(Child<QLabel>(dialog, "lblTitle")->text(), QStringLiteral("Training"));
        EXPECT_EQ(Child<QLabel>(dialog, "lblPrompt")->text(),
                  QStringLiteral("What stat would you like to train?"));
        auto* stat = Child<QComboBox>(dialog, "cmbStat");
        for (int i = 0; i < stat->count(); ++i)
            rows << stat->itemText(i);
        // The dialog stays open after each training, so one visit can send all four.
        for (int row : {0, 1, 2, 3}) {
            stat->setCurrentIndex(row);
            Click(Child(dialog, "lblTrain"));
        }
        Click(Child(dialog, "lblCancel"));
    });
    game.dialogs().OpenTrainingDialog();
    EXPECT_EQ(rows, (QStringList{"Strength", "Defense", "Magic", "Speed"}));
    EXPECT_EQ(TakePackets(),
              (QList<QByteArray>{"18" S "0" E, "18" S "1" E, "18" S "2" E, "18" S "3" E}));
}

// The menu picture carries the game's title in its upper band: behind a
// dialog only the scenery below it shows, edge to edge, so the dialog's own
// title is the only one.
TEST_F(DialogsTest, TradeRepairAndTrainingShowOneCleanBackground) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Menu.bmp"));
    // Two flat colours that are easy to tell apart, so a single pixel is enough to say which part
    // of the picture shows.
    const QColor lettering(250, 200, 40), scenery(200, 10, 10);
    QImage picture(501, 301, QImage::Format_RGB32);
    picture.fill(scenery);
    // Paints the top band row by row. Multiplying before dividing keeps the whole-number division
    // from cutting the percentage to zero.
    for (int y = 0; y < 301 * GameDialog::TITLE_BAND_PERCENT / 100; ++y)
        for (int x = 0; x < 501; ++x)
            picture.setPixelColor(x, y, lettering);
    ASSERT_TRUE(picture.save(file));
    // Set before any dialog opens, so that the first one already shows it.
    game.dialogs().backgroundFile = file;

    struct Seen {
        QColor corner;
        QColor farCorner;
        // Starts as true so that a dialog that was never looked at fails the check instead of
        // passing unseen.
        bool letteringSeen = true;
    };
    // Takes a picture of the dialog, reads two opposite corners a little way in from the edge, and
    // searches every pixel for the lettering colour.
    const auto look = [&](QWidget* dialog) {
        const QImage shot = dialog->grab().toImage();
        Seen seen{shot.pixelColor(2, 2), shot.pixelColor(shot.width() - 3, shot.height() - 3),
                  false};
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == lettering)
                    seen.letteringSeen = true;
        return seen;
    };
    Seen training, trade, repair;
    QRect tradePlace, repairPlace;
    WhenModal(QStringLiteral("frmTraining"), [&](QWidget* dialog) {
        training = look(dialog);
        Click(Child(dialog, "lblCancel"));
    });
    game.dialogs().OpenTrainingDialog();
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* tradeDialog) {
        trade = look(tradeDialog);
        tradeDialog->move(tradeDialog->pos() + QPoint(30, 20)); // the player moved it
        // Taken after the move, so the repair dialog has to follow the trade dialog to its present
        // place and not to where it first opened.
        tradePlace = tradeDialog->frameGeometry();
        WhenModal(QStringLiteral("frmFixItem"), [&](QWidget* repairDialog) {
            repair = look(repairDialog);
            repairPlace = repairDialog->frameGeometry();
            Click(Child(repairDialog, "lblCancel"));
        });
        Click(Child(tradeDialog, "lblFixItem"));
        Click(Child(tradeDialog, "lblCancel"));
    });
    Receive("50" S "1" S "1" + Offers({{3, 2, 1, 50}}));
    for (const auto& [name, seen] : {std::pair{"training", training}, std::pair{"trade", trade},
                                     std::pair{"repair", repair}}) {
        EXPECT_EQ(seen.corner, scenery) << name;
        EXPECT_EQ(seen.farCorner, scenery) << name;
        EXPECT_FALSE(seen.letteringSeen) << name;
    }
    // The repair dialog lies exactly over the trade dialog it came from.
    EXPECT_EQ(repairPlace, tradePlace);

    // A missing picture leaves the plain background.
    game.dialogs().backgroundFile = dir.filePath(QStringLiteral("missing.bmp"));
    WhenModal(QStringLiteral("frmTraining"), [&](QWidget* dialog) {
        training = look(dialog);
        Click(Child(dialog, "lblCancel"));
    });
    // The same dialog is opened again with the new file name, so the picture has to be looked up
    // at each opening.
    game.dialogs().OpenTrainingDialog();
    EXPECT_NE(training.corner, scenery);
}

// Picks the part of the picture that has the dialog's proportions and lies below the title band.
// For a picture 300 high the band is 90, which leaves 210. At 500 wide that is wider than the 300
// by 210 dialog, so 300 are kept with (500 - 300) / 2 = 100 cut on each side. For the dialog of
// 300 by 100 the full width is kept and the strip begins at 300 - 100 = 200. An empty picture
// gives an empty rectangle.
TEST(DialogBackground, TheSceneryIsCutToTheDialogsShape) {
    struct Case {
        QSize picture, dialog;
        QRect expected;
    };
    const Case cases[] = {
        // Wider than the dialog: full height below the band, centred across.
        {{500, 300}, {300, 210}, QRect(100, 90, 300, 210)},
        // Taller: full width, from the bottom up.
        {{300, 300}, {300, 100}, QRect(0, 200, 300, 100)},
        {{0, 0}, {300, 100}, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameDialog::BackgroundSource(c.picture, c.dialog), c.expected)
            << c.picture.width() << "x" << c.picture.height();
}

// A line too wide for the list is cut with an ellipsis and shows whole at
// the head of its tool tip (the offer's details follow); a line that fits
// is shown whole.
TEST_F(DialogsTest, TradeRowsAreWholeOrElidedWithTheWholeTextInATip) {
    SetItem(4, "Scroll of Healing", ITEM_TYPE_SPELL);
    state.Shop[1].Name.set(QStringLiteral("Mystic Emporium"));
    SetItem(5, "Mana Draught", ITEM_TYPE_POTIONADDMP);
    SetItem(6, "Greater Mana Elixir", ITEM_TYPE_POTIONADDMP);
    QList<std::pair<QString, QString>> rows; // shown text, tool tip
    // The width and the font are known only while the dialog exists, so both are taken inside it
    // and used after it has closed.
    int room = 0;
    QFontMetrics metrics(QFont{});
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* dialog) {
        auto* list = Child<QListWidget>(dialog, "lstTrade");
        room = static_cast<TradeDialog*>(dialog)->RowTextWidth();
        metrics = QFontMetrics(list->font());
        for (int i = 0; i < list->count(); ++i)
            rows.append({list->item(i)->text(), list->item(i)->toolTip()});
        Click(Child(dialog, "lblCancel"));
    });
    // The last line is too long for any readable font the system may pick.
    Receive("50" S "1" S "0" + Offers({{1, 20, 4, 1}, {1, 5, 5, 1}, {6, 99999, 4, 99999}}));
    const QStringList whole = {
        "Give Mystic Emporium 20 Gold for 1 Scroll of Healing",
        "Give Mystic Emporium 5 Gold for 1 Mana Draught",
        "Give Mystic Emporium 99999 Greater Mana Elixir for 99999 Scroll of Healing"};
    // The loop reads both lists by the same index, so their lengths must agree first.
    ASSERT_EQ(rows.size(), whole.size());
    int elided = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const auto& [shown, tip] = rows[i];
        EXPECT_LE(metrics.horizontalAdvance(shown), room) << i;
        // Fonts differ between systems, so the measured width decides which of the two outcomes is
        // expected for a row, not a fixed length.
        if (metrics.horizontalAdvance(whole[i]) <= room) {
            EXPECT_EQ(shown, whole[i]) << i;
            // Nothing is hidden in a row that fits, so its tip does not repeat the line.
            EXPECT_FALSE(tip.startsWith(whole[i])) << i;
        } else {
            ++elided;
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << i;
            // Without its last character, the ellipsis, the shown text must be an unchanged
            // beginning of the whole line.
            EXPECT_TRUE(whole[i].startsWith(shown.chopped(1))) << i;
            EXPECT_TRUE(tip.startsWith(whole[i] + QLatin1Char('\n'))) << i;
        }
    }
    // The longest line does not fit, the shortest does.
    EXPECT_GE(elided, 1);
    // At least one of the three rows must fit, so both branches above have been taken.
    EXPECT_LE(elided, 2);
}

// What is typed, the packet that must follow, and the text left in the box once OK has been
// clicked.
struct DropCase {
    const char* typed;
    QByteArray packet;
    const char* shownAfter;
};

// The quotes make an empty input and leading blanks visible in a failure message.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

// Selects row 3, which is slot 4 with the 150 gold, so that the drop label has a stack to ask
// about.
struct DropAmountTest : ::testing::TestWithParam<DropCase>, PanelRig {
    DropAmountTest() {
        SetSlot(4, 1, 150); // 150 gold
        Show();
        panels.ToggleInventoryPanel();
        ClickRow(inv.lstInv, 3);
    }
};

// The number at the start of the text is read, rounded to a whole one and capped at the stack. The
// box takes the number as read, before rounding and capping: 151 stays in it although 150 is sent.
TEST_P(DropAmountTest, OkDropsTheLeadingNumberCappedAtTheStack) {
    const DropCase& c = GetParam();
    QString after;
    // Painted red first, so that black afterwards proves that the drop cleared the picture of the
    // selected item.
    inv.picInvSelected->Canvas().fill(Qt::red);
    WhenModal(QStringLiteral("frmDrop"), [&](QWidget* dialog) {
        auto* text = Child<QLineEdit>(dialog, "txtDrop");
        text->setText(QString::fromLatin1(c.typed));
        Click(Child(dialog, "cmdOk"));
        // Read within the steps, while the text box still exists.
        after = text->text();
    });
    Click(inv.lblDropItem);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{c.packet});
    EXPECT_EQ(after, QString::fromLatin1(c.shownAfter));
    EXPECT_EQ(inv.picInvSelected->Canvas().pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, DropAmountTest,
    ::testing::Values(
        DropCase{"1", "29" S "4" S "1" E, "1"}, DropCase{"abc", "29" S "4" S "0" E, "0"},
        DropCase{"", "29" S "4" S "0" E, "0"}, DropCase{"12 coins", "29" S "4" S "12" E, "12"},
        DropCase{"12abc", "29" S "4" S "12" E, "12"}, DropCase{"  40", "29" S "4" S "40" E, "40"},
        DropCase{"150", "29" S "4" S "150" E, "150"}, DropCase{"151", "29" S "4" S "150" E, "151"},
        DropCase{"2147483647", "29" S "4" S "150" E, "2147483647"},
        DropCase{"7.5", "29" S "4" S "8" E, "7.5"}, DropCase{"6.5", "29" S "4" S "6" E, "6.5"},
        DropCase{"12e1x", "29" S "4" S "120" E, "120"}));

// Holds a potion in slot 1 and 150 gold in slot 4, with the gold selected.
struct DropDialogTest : ::testing::Test, PanelRig {
    DropDialogTest() {
        SetSlot(1, 3, 1);
        SetSlot(4, 1, 150);
        Show();
        panels.ToggleInventoryPanel();
        ClickRow(inv.lstInv, 3);
    }
};

// Cancel closes the dialog without a packet, even though a valid amount of 1 stands in the box.
TEST_F(DropDialogTest, ShowsTheItemNameAndStartsAtOne) {
    WhenModal(QStringLiteral("frmDrop"), [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tolvar 4 (Drop Item Amount)"));
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        auto* name = Child<QLabel>(dialog, "lblName");
        EXPECT_EQ(name->text(), QStringLiteral("Gold"));
        EXPECT_EQ(name->font().pointSize(), 12);
        EXPECT_EQ(Child<QLineEdit>(dialog, "txtDrop")->text(), QStringLiteral("1"));
        EXPECT_EQ(Child<QPushButton>(dialog, "cmdOk")->text(), QStringLiteral("Ok"));
        Click(Child(dialog, "cmdCancel"));
    });
    Click(inv.lblDropItem);
    EXPECT_TRUE(sink.packets.isEmpty());
}

// An amount outside the 32-bit range is not capped but refused with a message, and the dialog
// stays open for another try. The largest value inside the range, 2147483647, is still taken and
// capped at the stack.
TEST_F(DropDialogTest, AnAmountThatDoesNotFitIsRefusedWithAMessage) {
    bool stillOpen = false;
    WhenModal(QStringLiteral("frmDrop"), [&](QWidget* dialog) {
        auto* text = Child<QLineEdit>(dialog, "txtDrop");
        // The second and third lie one past each end of the signed 32-bit range; the last is too
        // large even for a double.
        for (const char* typed : {"99999999999", "2147483648", "-2147483649", "1e400"}) {
            text->setText(QString::fromLatin1(typed));
            Click(Child(dialog, "cmdOk"));
        }
        stillOpen = dialog->isVisible();
        text->setText(QStringLiteral("3"));
        Click(Child(dialog, "cmdOk"));
    });
    Click(inv.lblDropItem);
    EXPECT_TRUE(stillOpen);
    const QString box = QStringLiteral("Tolvar 4: ") + DropDialog::TooLargeText();
    // Four refusals give four boxes, and the valid 3 typed afterwards adds none.
    EXPECT_EQ(prompter.boxes, QStringList(4, box));
    EXPECT_TRUE(DropDialog::TooLargeText().contains(QStringLiteral("too large")));
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"29" S "4" S "3" E});
}

// The keys work from wherever the focus is: Return is sent to the text box, Escape to the OK
// button.
TEST_F(DropDialogTest, EnterIsOkAndEscapeIsCancel) {
    WhenModal(QStringLiteral("frmDrop"), [&](QWidget* dialog) {
        auto* text = Child<QLineEdit>(dialog, "txtDrop");
        text->setText(QStringLiteral("5"));
        QTest::keyClick(text, Qt::Key_Return);
    });
    Click(inv.lblDropItem);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"29" S "4" S "5" E});

    WhenModal(QStringLiteral("frmDrop"),
              [&](QWidget* dialog) { QTest::keyClick(Child(dialog, "cmdOk"), Qt::Key_Escape); });
    Click(inv.lblDropItem);
    EXPECT_TRUE(sink.packets.isEmpty());
}

// The packet is handled while the dialog is open. The row stays selected through the refill, and
// OK still drops from slot 4 the amount of 1 that the dialog started with.
TEST_F(DropDialogTest, ARefillBehindTheOpenDialogDoesNotChangeWhatIsDropped) {
    WhenModal(QStringLiteral("frmDrop"), [&](QWidget* dialog) {
        // An inventory packet refills the list meanwhile.
        Receive("8" S "2" S "3" S "1" S "0");
        ASSERT_EQ(inv.lstInv->currentRow(), 3);
        Click(Child(dialog, "cmdOk"));
    });
    Click(inv.lblDropItem);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"29" S "4" S "1" E});
}

} // namespace

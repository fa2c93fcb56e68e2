#include "PanelRig.h"

#include "game/PictureButton.h"
#include "game/dialogs/DropDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

template <typename T = QWidget> T* Child(QWidget* dialog, const char* name) {
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The eight offers of a shop-trade packet after the shop and repair fields.
QByteArray Offers(const QList<std::array<int, 4>>& set) {
    QByteArray fields;
    for (int k = 0; k < 8; ++k) {
        const std::array<int, 4> o = k < set.size() ? set.at(k) : std::array<int, 4>{0, 0, 0, 0};
        for (int v : o)
            fields += S + QByteArray::number(v);
    }
    return fields;
}

struct DialogsTest : ::testing::Test, PanelRig {
    DialogsTest() {
        state.Shop[1].Name.set(QStringLiteral("Smithy"));
        Show();
    }
};

TEST_F(DialogsTest, TradeListsCompleteOffersAndDealsByListPosition) {
    QStringList rows;
    bool fixShown = false;
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tolvar 4"));
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_EQ(Child<QLabel>(dialog, "lblTitle")->text(), QStringLiteral("Trade"));
        auto* list = Child<QListWidget>(dialog, "lstTrade");
        rows = Rows(list);
        EXPECT_EQ(list->currentRow(), 0);
        fixShown = !Child(dialog, "lblFixItem")->isHidden();
        Click(Child(dialog, "lblDeal"));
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
    EXPECT_EQ(TakePackets(), (QList<QByteArray>{"54" S "1" E, "54" S "2" E}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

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
        EXPECT_EQ(list->currentRow(), -1);
        Click(Child(dialog, "lblDeal"));
        Click(Child(dialog, "lblCancel"));
    });
    Receive("50" S "1" S "1" + Offers({}));
    EXPECT_TRUE(sink.packets.isEmpty());
}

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
    EXPECT_EQ(rowsSeen, 1);
    EXPECT_TRUE(fixShown);
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* dialog) {
        rowsSeen = Child<QListWidget>(dialog, "lstTrade")->count();
        Click(Child(dialog, "lblCancel"));
    });
    Receive(trade);
    EXPECT_EQ(rowsSeen, 1);
}

TEST_F(DialogsTest, FixItemListsTheInventoryAndSendsTheChosenSlot) {
    SetSlot(1, 3, 1);
    SetSlot(4, 2);
    QStringList rows;
    WhenModal(QStringLiteral("frmTrade"), [&](QWidget* trade) {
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
    ASSERT_EQ(rows.size(), 50);
    EXPECT_EQ(rows.mid(0, 5), (QStringList{"1: Potion", "<empty slot>", "<empty slot>",
                                           "4: Iron Sword", "<empty slot>"}));
    EXPECT_EQ(TakePackets(), (QList<QByteArray>{"55" S "4" E, "55" S "2" E}));
}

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

TEST_F(DialogsTest, TradeRepairAndTrainingShowTheMenuPictureBehindThem) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Menu.bmp"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 10, 10));
    ASSERT_TRUE(picture.save(file));
    game.dialogs().backgroundFile = file;
    QColor corner;
    WhenModal(QStringLiteral("frmTraining"), [&](QWidget* dialog) {
        corner = dialog->grab().toImage().pixelColor(2, 2);
        Click(Child(dialog, "lblCancel"));
    });
    game.dialogs().OpenTrainingDialog();
    EXPECT_EQ(corner, QColor(200, 10, 10));

    // A missing picture leaves the plain background.
    game.dialogs().backgroundFile = dir.filePath(QStringLiteral("missing.bmp"));
    WhenModal(QStringLiteral("frmTraining"), [&](QWidget* dialog) {
        corner = dialog->grab().toImage().pixelColor(2, 2);
        Click(Child(dialog, "lblCancel"));
    });
    game.dialogs().OpenTrainingDialog();
    EXPECT_NE(corner, QColor(200, 10, 10));
}

struct DropCase {
    const char* typed;
    QByteArray packet;
    const char* shownAfter;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

struct DropAmountTest : ::testing::TestWithParam<DropCase>, PanelRig {
    DropAmountTest() {
        SetSlot(4, 1, 150); // 150 gold
        Show();
        panels.ToggleInventoryPanel();
        ClickRow(inv.lstInv, 3);
    }
};

TEST_P(DropAmountTest, OkDropsTheLeadingNumberCappedAtTheStack) {
    const DropCase& c = GetParam();
    QString after;
    inv.picInvSelected->Canvas().fill(Qt::red);
    WhenModal(QStringLiteral("frmDrop"), [&](QWidget* dialog) {
        auto* text = Child<QLineEdit>(dialog, "txtDrop");
        text->setText(QString::fromLatin1(c.typed));
        Click(Child(dialog, "cmdOk"));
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

struct DropDialogTest : ::testing::Test, PanelRig {
    DropDialogTest() {
        SetSlot(1, 3, 1);
        SetSlot(4, 1, 150);
        Show();
        panels.ToggleInventoryPanel();
        ClickRow(inv.lstInv, 3);
    }
};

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

TEST_F(DropDialogTest, AnAmountThatDoesNotFitIsRefusedWithAMessage) {
    bool stillOpen = false;
    WhenModal(QStringLiteral("frmDrop"), [&](QWidget* dialog) {
        auto* text = Child<QLineEdit>(dialog, "txtDrop");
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
    EXPECT_EQ(prompter.boxes, QStringList(4, box));
    EXPECT_TRUE(DropDialog::TooLargeText().contains(QStringLiteral("too large")));
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"29" S "4" S "3" E});
}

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

/*
 * The map dialogs are built directly, worked through their own controls and closed with OK or
 * Cancel, without a modal loop. The attribute dialogs (warp, item, key, key open) leave their
 * result in the three EditorData numbers of an EditorState, while the properties dialog reads the
 * map record in GameState when it is built and writes it back in Ok. The tests therefore set up
 * the state first, build the dialog next and look at the stored numbers last. Refusals are read
 * from the scripted prompter.
 */
#include "editors/EditorState.h"
#include "editors/MapAttributeDialogs.h"
#include "editors/MapPropertiesDialog.h"
#include "render/PictureBox.h"
#include "render/Previews.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <tuple>

// Last: it defines the S and E wire macros.
#include "EditorsFixture.h"

namespace tolvar::test {
namespace {

// The mask drops the alpha byte, so transparent black counts as black. An image with no pixels
// counts as black too.
bool AllBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return false;
    return true;
}

class MapDialogsTest : public ::testing::Test {
protected:
    EditorsWorld w;
    EditorState editor;
    // Refers to the state and the surface store of w, so it is declared after it.
    Previews previews{w.state, *w.store};
};

TEST_F(MapDialogsTest, WarpKeepsItsMapNumberWithinTheMaps) {
    MapWarpDialog d(editor);
    EXPECT_EQ(d.objectName(), QStringLiteral("frmMapWarp"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Map Warp"));
    EXPECT_EQ(d.txtMap->text(), QStringLiteral("1"));
    EXPECT_EQ(d.scrlX->maximum(), 15);
    EXPECT_EQ(d.scrlY->maximum(), 11);
    // Each of these texts makes the box fall back to 1 at once, while it is being typed in. Going
    // through 42 first means the 1 comes from the bad text and is not left over from the round
    // before.
    for (const char* bad : {"150", "0", "", "-3", "abc", "100.6"}) {
        d.txtMap->setText(QStringLiteral("42"));
        d.txtMap->setText(QString::fromLatin1(bad));
        EXPECT_EQ(d.txtMap->text(), QStringLiteral("1")) << bad;
    }
    // A text that starts with a usable number stays as typed; OK then stores the leading 7.
    d.txtMap->setText(QStringLiteral("7x"));
    EXPECT_EQ(d.txtMap->text(), QStringLiteral("7x"));
    d.scrlX->setValue(3);
    d.scrlY->setValue(11);
    EXPECT_EQ(d.lblX->text(), QStringLiteral("3"));
    EXPECT_EQ(d.lblY->text(), QStringLiteral("11"));
    d.cmdOk->click();
    EXPECT_EQ(editor.EditorData1, 7);
    EXPECT_EQ(editor.EditorData2, 3);
    EXPECT_EQ(editor.EditorData3, 11);
}

// The starting numbers 4, 5 and 6 differ from the 9 and the 2 entered below, so a stored entry
// would show. Each dialog is also destroyed before the check, which covers its destructor.
TEST_F(MapDialogsTest, CancelChangesNothing) {
    editor.EditorData1 = 4;
    editor.EditorData2 = 5;
    editor.EditorData3 = 6;
    {
        MapWarpDialog d(editor);
        d.txtMap->setText(QStringLiteral("9"));
        d.cmdCancel->click();
    }
    {
        KeyOpenDialog d(editor);
        d.scrlX->setValue(2);
        d.reject(); // Escape
    }
    EXPECT_EQ(editor.EditorData1, 4);
    EXPECT_EQ(editor.EditorData2, 5);
    EXPECT_EQ(editor.EditorData3, 6);
}

TEST_F(MapDialogsTest, MapItemEnablesTheAmountForCurrencyOnly) {
    w.state.Item[1].Name.set(QStringLiteral("Sword"));
    w.state.Item[1].Pic = 1;
    w.state.Item[2].Name.set(QStringLiteral("Gold"));
    w.state.Item[2].Type = ITEM_TYPE_CURRENCY;
    w.state.Item[3].Name.set(QStringLiteral("Rock"));
    // The item dialog uses only the first two numbers; this 8 has to come through OK untouched.
    editor.EditorData3 = 8;
    MapItemDialog d(editor, w.state, previews);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Map Item"));
    EXPECT_EQ(d.lblName->text(), QStringLiteral("Sword"));
    EXPECT_EQ(d.lblItem->text(), QStringLiteral("1"));
    EXPECT_FALSE(AllBlack(d.picPreview->Canvas())) << "item 1's picture";
    EXPECT_FALSE(d.scrlValue->isEnabled());
    EXPECT_EQ(d.scrlValue->maximum(), 32767);

    d.scrlItem->setValue(2);
    EXPECT_EQ(d.lblName->text(), QStringLiteral("Gold"));
    EXPECT_TRUE(AllBlack(d.picPreview->Canvas())) << "Gold has no picture";
    EXPECT_TRUE(d.scrlValue->isEnabled());
    d.scrlValue->setValue(250);
    EXPECT_EQ(d.lblValue->text(), QStringLiteral("250"));

    // Going from currency to another item turns the amount off without moving its bar: the bar
    // stays at 250 while the label shows 1. OK stores the 1 from the label, not the 250.
    d.scrlItem->setValue(3);
    EXPECT_FALSE(d.scrlValue->isEnabled());
    EXPECT_EQ(d.lblValue->text(), QStringLiteral("1"));
    EXPECT_EQ(d.scrlValue->value(), 250) << "the bar keeps its position";
    d.cmdOk->click();
    EXPECT_EQ(editor.EditorData1, 3);
    EXPECT_EQ(editor.EditorData2, 1) << "what the dialog shows for an item that is not currency";
    EXPECT_EQ(editor.EditorData3, 8);
}

TEST_F(MapDialogsTest, MapItemStoresTheAmountOfCurrency) {
    w.state.Item[2].Type = ITEM_TYPE_CURRENCY;
    MapItemDialog d(editor, w.state, previews);
    d.scrlItem->setValue(2);
    d.scrlValue->setValue(500);
    d.cmdOk->click();
    EXPECT_EQ(editor.EditorData1, 2);
    EXPECT_EQ(editor.EditorData2, 500);
}

TEST_F(MapDialogsTest, MapKeyStoresTheTakeFlag) {
    w.state.Item[6].Name.set(QStringLiteral("Iron Key"));
    // The second pass starts with the 1 stored by the first, so its 0 proves that an unticked box
    // is written and not skipped. A new dialog starts ticked both times.
    for (bool take : {true, false}) {
        MapKeyDialog d(editor, w.state, previews);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Map Key"));
        EXPECT_TRUE(d.chkTake->isChecked());
        EXPECT_EQ(d.chkTake->text(), QStringLiteral("Take key away upon use"));
        d.scrlItem->setValue(6);
        EXPECT_EQ(d.lblName->text(), QStringLiteral("Iron Key"));
        EXPECT_EQ(d.lblItem->text(), QStringLiteral("6"));
        d.chkTake->setChecked(take);
        d.cmdOk->click();
        EXPECT_EQ(editor.EditorData1, 6);
        EXPECT_EQ(editor.EditorData2, take ? 1 : 0);
    }
}

// The door's column goes to the first number and its row to the second.
TEST_F(MapDialogsTest, KeyOpenStoresTheDoor) {
    KeyOpenDialog d(editor);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Key Open"));
    d.scrlX->setValue(15);
    d.scrlY->setValue(4);
    EXPECT_EQ(d.lblX->text(), QStringLiteral("15"));
    d.cmdOk->click();
    EXPECT_EQ(editor.EditorData1, 15);
    EXPECT_EQ(editor.EditorData2, 4);
}

// Every number bar of the four dialogs: the bar, the number beside it and
// the largest number it shows.
struct Picker {
    // Names the bar in the failure messages, since all seven share the same checks.
    const char* name;
    QScrollBar* bar;
    QLabel* number;
    // Used to measure how wide the label must be; the bar is not moved there.
    int largest;
};

// Picking item 21 with the keys, the Page keys or the wheel, as a player
// does: the bar takes the focus, each key or notch moves it as labelled,
// and the number shows whole, clear of the bar.
TEST_F(MapDialogsTest, NumberBarsTakeKeysPageKeysAndTheWheel) {
    w.state.Item[21].Name.set(QStringLiteral("Ruby"));
    w.state.Item[22].Name.set(QStringLiteral("Opal"));
    MapWarpDialog warp(editor);
    MapItemDialog item(editor, w.state, previews);
    MapKeyDialog key(editor, w.state, previews);
    KeyOpenDialog open(editor);
    const Picker pickers[] = {
        {"warp x", warp.scrlX, warp.lblX, 15},      {"warp y", warp.scrlY, warp.lblY, 11},
        {"item", item.scrlItem, item.lblItem, 255}, {"value", item.scrlValue, item.lblValue, 32767},
        {"key", key.scrlItem, key.lblItem, 255},    {"open x", open.scrlX, open.lblX, 15},
        {"open y", open.scrlY, open.lblY, 11},
    };
    for (const Picker& p : pickers) {
        QScrollBar* bar = p.bar;
        // The amount bar starts disabled, because item 1 is not currency here, and a disabled bar
        // would ignore the keys and the wheel.
        bar->setEnabled(true);
        EXPECT_TRUE(bar->focusPolicy() & Qt::TabFocus) << p.name;
        EXPECT_TRUE(bar->focusPolicy() & Qt::ClickFocus) << p.name;
        const int page = bar->pageStep();
        // With a page of 1 the Page keys could not be told from the arrow keys.
        EXPECT_GT(page, 1) << p.name;
        // Leaves room for a whole page down without being stopped at the minimum. With a minimum
        // of 0 and a page of 3 the start is 4: Page Down gives 1 and Page Up gives 7.
        const int start = bar->minimum() + page + 1;
        struct Press {
            Qt::Key key;
            int moved;
        };
        for (const Press& press : {Press{Qt::Key_Right, 1}, Press{Qt::Key_Up, 1},
                                   Press{Qt::Key_Left, -1}, Press{Qt::Key_Down, -1},
                                   Press{Qt::Key_PageUp, page}, Press{Qt::Key_PageDown, -page}}) {
            // Back to the start before each key, so the moves do not add up and every result is
            // measured from the same place.
            bar->setValue(start);
            QTest::keyClick(bar, press.key);
            EXPECT_EQ(bar->value(), start + press.moved) << p.name << " key " << press.key;
        }
        // One notch away from the player raises the number by one, one
        // towards lowers it.
        for (const auto& [delta, moved] : {std::pair{120, 1}, std::pair{-120, -1}}) {
            bar->setValue(start);
            const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
            // The angle is given in eighths of a degree, and 120 is one notch of a common wheel.
            // QScrollBar by itself scales a notch by the application's wheelScrollLines; here a
            // notch has to move the number by exactly one.
            QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent returns after the bar has handled the event, so its value can be checked
            // right away.
            QApplication::sendEvent(bar, &wheel);
            EXPECT_EQ(bar->value(), start + moved) << p.name << " wheel " << delta;
        }
        // The number has room for its largest value and keeps clear of the bar.
        const QFontMetrics metrics(p.number->font());
        EXPECT_GE(p.number->width(), metrics.horizontalAdvance(QString::number(p.largest)))
            << p.name;
        EXPECT_GE(p.number->height(), metrics.height()) << p.name;
        // geometry() is measured in the parent's coordinates, so this comparison holds only while
        // the number and its bar have the same parent.
        EXPECT_FALSE(p.number->geometry().intersects(bar->geometry())) << p.name;
        EXPECT_TRUE(p.number->parentWidget()->rect().contains(p.number->geometry())) << p.name;
    }
}

// Dragging the bar names each item it passes.
TEST_F(MapDialogsTest, TheItemNameFollowsTheBarWhileItIsDragged) {
    w.state.Item[21].Name.set(QStringLiteral("Ruby"));
    w.state.Item[22].Name.set(QStringLiteral("Opal"));
    MapItemDialog item(editor, w.state, previews);
    MapKeyDialog key(editor, w.state, previews);
    for (auto [bar, name, number] : {std::tuple{item.scrlItem, item.lblName, item.lblItem},
                                     std::tuple{key.scrlItem, key.lblName, key.lblItem}}) {
        // With the slider held down, setSliderPosition reports a move as a mouse drag does. The
        // name and number are checked before the release, so updating them only when the drag ends
        // would fail.
        bar->setSliderDown(true);
        bar->setSliderPosition(21);
        EXPECT_EQ(name->text(), QStringLiteral("Ruby"));
        EXPECT_EQ(number->text(), QStringLiteral("21"));
        bar->setSliderPosition(22);
        EXPECT_EQ(name->text(), QStringLiteral("Opal"));
        bar->setSliderDown(false);
    }
}

class MapPropertiesTest : public MapDialogsTest {
protected:
    // The dialog fills its controls from the state while it is built, so the map, shop and NPC
    // names are set before it is made. A test that changes what the dialog should load needs a new
    // dialog.
    void SetUp() override {
        MapRecord& m = w.state.Map;
        m.Name.set(QStringLiteral("Town"));
        m.Up = 2;
        m.Down = -1;
        m.Left = 0;
        m.Right = 4;
        m.Moral = MAP_MORAL_NONE;
        m.Music = 12;
        m.BootMap = 3;
        m.BootX = 5;
        m.BootY = 6;
        m.Shop = 2;
        // The map's NPC slots count from 1 and the boxes from 0: slot 1 is shown in cmbNpc[0].
        m.Npc[1] = 3;
        w.state.Shop[2].Name.set(QStringLiteral("Armoury"));
        // The other NPCs get no name here, which the gap cases rely on for number 9.
        for (int n : {2, 3, 7})
            w.state.Npc[n].Name.set(QStringLiteral("Npc%1").arg(n));
        d = std::make_unique<MapPropertiesDialog>(w.state, w.prompter);
    }
    // Fills the boxes from the first one on; boxes past the end of the list keep their choice. A
    // row number is the NPC number, with row 0 for none.
    void SetNpcs(std::initializer_list<int> rows) {
        int k = 0;
        for (int row : rows)
            d->cmbNpc[static_cast<std::size_t>(k++)]->setCurrentIndex(row);
    }
    std::unique_ptr<MapPropertiesDialog> d;
};

TEST_F(MapPropertiesTest, LoadsTheMapFields) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Map Properties"));
    EXPECT_EQ(d->txtName->text(), QStringLiteral("Town"));
    EXPECT_EQ(d->txtUp->text(), QStringLiteral("2"));
    EXPECT_EQ(d->txtDown->text(), QStringLiteral("-1"));
    EXPECT_EQ(d->txtRight->text(), QStringLiteral("4"));
    EXPECT_EQ(d->cmbMoral->currentText(), QStringLiteral("None"));
    EXPECT_EQ(d->scrlMusic->value(), 12);
    EXPECT_EQ(d->scrlMusic->maximum(), 255);
    EXPECT_EQ(d->lblMusic->text(), QStringLiteral("12"));
    EXPECT_EQ(d->txtBootMap->text(), QStringLiteral("3"));
    EXPECT_EQ(d->txtBootY->text(), QStringLiteral("6"));
    // Row 0 is "No Shop" and the 50 shops follow, so a row number is the shop number. The NPC
    // boxes work the same way with 255 NPCs.
    ASSERT_EQ(d->cmbShop->count(), 51);
    EXPECT_EQ(d->cmbShop->itemText(0), QStringLiteral("No Shop"));
    EXPECT_EQ(d->cmbShop->currentText(), QStringLiteral("2: Armoury"));
    ASSERT_EQ(d->cmbNpc[0]->count(), 256);
    EXPECT_EQ(d->cmbNpc[0]->itemText(0), QStringLiteral("No NPC"));
    EXPECT_EQ(d->cmbNpc[0]->currentText(), QStringLiteral("3: Npc3"));
    EXPECT_EQ(d->cmbNpc[1]->currentIndex(), 0);
    EXPECT_EQ(d->lblMap->text(), QStringLiteral("Current map: 7"));
}

TEST_F(MapPropertiesTest, OkStoresTheFieldsAndPlacesTheName) {
    bool placed = false;
    d->PlaceMapNameCaption = [&] { placed = true; };
    // The spaces in front go before the name is cut to 20 characters. Cutting first would leave
    // only "A very long map na".
    d->txtName->setText(QStringLiteral("  A very long map name here "));
    d->txtUp->setText(QStringLiteral("-1"));
    d->txtLeft->setText(QStringLiteral("9x"));
    d->txtBootX->setText(QStringLiteral("15"));
    d->cmbMoral->setCurrentIndex(1);
    d->cmbShop->setCurrentIndex(0);
    d->scrlMusic->setValue(200);
    // Two filled boxes followed by empty ones are no gap, so this is accepted and MapNpcCount
    // becomes 2.
    SetNpcs({3, 7, 0, 0, 0});
    EXPECT_TRUE(d->Ok());
    const MapRecord& m = w.state.Map;
    EXPECT_EQ(m.Name.raw(), QStringLiteral("A very long map name")); // the first 20
    EXPECT_EQ(m.Up, -1);
    EXPECT_EQ(m.Left, 9);
    EXPECT_EQ(m.BootX, 15);
    EXPECT_EQ(m.Moral, MAP_MORAL_SAFE);
    EXPECT_EQ(m.Shop, 0);
    EXPECT_EQ(m.Music, 200);
    EXPECT_EQ(m.Npc[1], 3);
    EXPECT_EQ(m.Npc[2], 7);
    EXPECT_EQ(m.Npc[3], 0);
    EXPECT_EQ(w.state.MapNpcCount, 2);
    EXPECT_TRUE(placed);
    EXPECT_TRUE(w.prompter.texts.isEmpty());
}

struct NpcGapCase {
    std::array<int, 5> rows;
    const char* message; // null: accepted
    // MapNpcCount after Ok: the filled slots before the first empty one. Rows 3, 0, 7 give 1, as
    // the 7 after the gap is not counted.
    int count;
};

class NpcSlots : public MapPropertiesTest, public ::testing::WithParamInterface<NpcGapCase> {};

TEST_P(NpcSlots, GapsAreRefused) {
    const NpcGapCase& c = GetParam();
    // SetUp put NPC 3 in this slot, and some refused cases choose 3 in the first box. Emptied, the
    // slot shows whether a refused Ok wrote to it.
    w.state.Map.Npc[1] = 0;
    for (int k = 0; k < 5; ++k)
        d->cmbNpc[static_cast<std::size_t>(k)]->setCurrentIndex(
            c.rows[static_cast<std::size_t>(k)]);
    // A copy taken before Ok, to compare the slots with after a refusal.
    const MapRecord before = w.state.Map;
    const bool ok = d->Ok();
    EXPECT_EQ(w.state.MapNpcCount, c.count) << "stored also when refused";
    if (c.message) {
        EXPECT_FALSE(ok);
        ASSERT_EQ(w.prompter.texts.size(), 1);
        EXPECT_EQ(w.prompter.texts[0], QString::fromLatin1(c.message));
        EXPECT_EQ(w.prompter.titles[0], QStringLiteral("Tolvar 4"));
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(w.state.Map.Npc[k], before.Npc[k]);
    } else {
        EXPECT_TRUE(ok);
        // An accepted row is stored as its own number, except the nameless 9, which becomes 0:
        // rows 3, 9, 0, 0, 0 give slots 3, 0, 0, 0, 0.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(w.state.Map.Npc[k], c.rows[static_cast<std::size_t>(k - 1)] == 9
                                              ? 0
                                              : c.rows[static_cast<std::size_t>(k - 1)]);
    }
}

// NPC 9 has no name: choosing it counts as "No NPC".
INSTANTIATE_TEST_SUITE_P(
    Boxes, NpcSlots,
    ::testing::Values(
        NpcGapCase{{3, 0, 7, 0, 0}, "There cannot be empty spaces in between NPC slots", 1},
        NpcGapCase{{0, 2, 0, 0, 0}, "Clear all NPC slots", 0},
        NpcGapCase{{3, 7, 0, 0, 0}, nullptr, 2}, NpcGapCase{{2, 3, 7, 2, 3}, nullptr, 5},
        NpcGapCase{{0, 0, 0, 0, 0}, nullptr, 0}, NpcGapCase{{3, 9, 0, 0, 0}, nullptr, 1},
        NpcGapCase{{3, 9, 7, 0, 0}, "There cannot be empty spaces in between NPC slots", 1}));

TEST_F(MapPropertiesTest, NumbersThatDoNotFitAreRefusedBeforeAnythingChanges) {
    // Several of these lie just outside a range: -32769 is one below the smallest 16-bit number,
    // 256 one above the largest byte, and -1 one below zero.
    const struct {
        QLineEdit* box;
        const char* text;
    } cases[] = {{d->txtUp, "40000"},
                 {d->txtDown, "-32769"},
                 {d->txtBootMap, "99999"},
                 {d->txtBootX, "256"},
                 {d->txtBootY, "-1"}};
    // A valid change made along with each bad number. The map has to keep "Town" until the last
    // Ok, which shows that the numbers are checked before the name is stored.
    d->txtName->setText(QStringLiteral("Renamed"));
    for (const auto& c : cases) {
        const QString old = c.box->text();
        c.box->setText(QString::fromLatin1(c.text));
        // Emptied so that the count of 1 below is this round's message alone.
        w.prompter.texts.clear();
        EXPECT_FALSE(d->Ok()) << c.text;
        ASSERT_EQ(w.prompter.texts.size(), 1);
        EXPECT_TRUE(w.prompter.texts[0].contains(QStringLiteral("must be a number from")));
        EXPECT_EQ(w.state.Map.Name.trimmed(), QStringLiteral("Town"));
        // The good text goes back, so the next round has a single bad box and the final Ok has
        // none.
        c.box->setText(old);
    }
    EXPECT_TRUE(d->Ok());
    EXPECT_EQ(w.state.Map.Name.trimmed(), QStringLiteral("Renamed"));
}

TEST_F(MapPropertiesTest, ValuesTheListsCannotShowAreKept) {
    w.state.Map.Moral = 4;
    w.state.Map.Shop = 77;
    // The dialog from SetUp was filled before these two values were set, so a second one is built
    // to load them. Shop 77 lies past the last row, 50, and leaves the list with no choice, index
    // -1. Ok must then leave the stored value alone instead of writing the -1 over it.
    MapPropertiesDialog odd(w.state, w.prompter);
    EXPECT_EQ(odd.cmbMoral->currentIndex(), -1);
    EXPECT_EQ(odd.cmbShop->currentIndex(), -1);
    EXPECT_TRUE(odd.Ok());
    EXPECT_EQ(w.state.Map.Moral, 4);
    EXPECT_EQ(w.state.Map.Shop, 77);
}

} // namespace
} // namespace tolvar::test

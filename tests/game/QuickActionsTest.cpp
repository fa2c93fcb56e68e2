// The hotbar on F5..F12, the world map's layout from the map cache, the
// side panel's vital bars and the screenshot key, through the game window.

#include "data/MapCache.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/HotbarStrip.h"
#include "game/ItemTips.h"
#include "game/PictureButton.h"
#include "game/VitalBar.h"
#include "game/WorldMapLayout.h"
#include "game/WorldMapWindow.h"
#include "game/panels/PanelWidgets.h"
#include "game/panels/Panels.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>

// Last: it defines the S and E wire macros.
#include "WindowRig.h"

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// Adds to WindowRig a hotbar store held in memory and one known item and spell, so a test can
// bind, save and reload without real settings. Item 4 and spell 9 are defined here but lie in no
// slot; each test puts them where it needs them.
struct QuickRig : WindowRig {
    std::map<QString, QString> kept; // the settings, by character

    QuickRig() {
        // Looking up a name that was never saved creates an empty string for it, so a new
        // character starts with no bindings.
        game.loadHotbar = [this](const QString& who) { return kept[who]; };
        game.saveHotbar = [this](const QString& who, const QString& b) { kept[who] = b; };
        state.Item[4].Name.set(QStringLiteral("Red Potion"));
        state.Item[4].Type = ITEM_TYPE_POTIONADDHP;
        state.Spell[9].Name.set(QStringLiteral("Spark"));
        state.Spell[9].MPReq = 5;
        // With 50 MP against a cost of 5, a cast is never refused for MP unless a test lowers it.
        me().MaxMp = 50;
        state.SetPlayerVital(1, VITAL_MP, 50);
        clock.Advance(5000); // past any cast pace
    }
    // Sends the release without a press, so whatever happens is proved to hang on the release
    // alone. Call Show() first when the chat line must have the focus.
    void Release(Qt::Key key) { QTest::keyRelease(w.txtMyChat, key); }
};

// One row of the table: what is bound to which key, where the thing lies when the key is used, and
// the packets expected. An empty list means that nothing may be sent.
struct HotbarCase {
    const char* name;
    Hotbar::Kind kind;
    int number;
    int key;           // Qt::Key_F5 + n
    int inventorySlot; // where item 4 lies (0: nowhere)
    int spellSlot;     // where spell 9 lies (0: nowhere)
    QList<QByteArray> sent;
};

// GoogleTest finds this through the namespace of HotbarCase and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const HotbarCase& c, std::ostream* os) {
    *os << c.name;
}

class HotbarTable : public ::testing::TestWithParam<HotbarCase> {};

// A binding holds the number of an item or spell, not the slot it lies in. The slot is looked up
// when the key is used, and that slot goes into the packet: item 4 bound to F12 and lying in slot
// 50 sends 50.
TEST_P(HotbarTable, KeyUsesWhatIsBoundThroughUseItemAndCast) {
    const HotbarCase& c = GetParam();
    QuickRig rig;
    // Slot 0 stands for nowhere, so the item is then left out of the inventory altogether.
    if (c.inventorySlot > 0)
        rig.state.Inventory[c.inventorySlot] = InventorySlot{4, 1, 0};
    if (c.spellSlot > 0)
        rig.state.SpellSlots[c.spellSlot] = 9;
    rig.game.BindHotbarSlot(c.key, c.kind, c.number);
    rig.Show();
    // Qt numbers its function keys in sequence, so key 7 gives F5 + 7 = F12.
    rig.Release(static_cast<Qt::Key>(Qt::Key_F5 + c.key));
    EXPECT_EQ(rig.TakePackets(), c.sent);
}

// S and E are macros that join with the literals around them, so each packet is one byte string.
// The empty slot case has both the item and the spell at hand, which shows that owning them is not
// enough without a binding. The case names become part of the test names, so they must be unique
// and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotbarTable,
    ::testing::Values(
        HotbarCase{"itemOnF5", Hotbar::ITEM, 4, 0, 7, 0, {"16" S "7" E}},
        HotbarCase{"itemOnF12FoundInItsNewSlot", Hotbar::ITEM, 4, 7, 50, 0, {"16" S "50" E}},
        HotbarCase{"itemGoneSendsNothing", Hotbar::ITEM, 4, 2, 0, 0, {}},
        HotbarCase{"spellCastFromItsSlot", Hotbar::SPELL, 9, 3, 0, 12, {"61" S "12" E}},
        HotbarCase{"spellForgottenSendsNothing", Hotbar::SPELL, 9, 3, 0, 0, {}},
        HotbarCase{"emptySlotSendsNothing", Hotbar::EMPTY, 0, 1, 7, 12, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A cast from the hotbar passes the same checks as any other: too little MP is answered with a
// chat line, a cast that comes too soon with silence.
TEST(Hotbar, CastKeepsCastChecks) {
    QuickRig rig;
    rig.state.SpellSlots[2] = 9;
    rig.game.BindHotbarSlot(0, Hotbar::SPELL, 9);
    rig.state.SetPlayerVital(1, VITAL_MP, 2); // below the spell's 5
    rig.game.UseHotbarSlot(0);
    EXPECT_TRUE(rig.TakePackets().isEmpty());
    // Must hold before back() is called, which needs a list with something in it.
    ASSERT_FALSE(rig.log.lines.isEmpty());
    EXPECT_EQ(rig.log.lines.back(), (ChatLine{QStringLiteral("Not enough MP to cast Spark."), 12}));

    // The clock has not moved since the refused cast, so the next one going through shows that a
    // refusal does not start the cast pace.
    rig.state.SetPlayerVital(1, VITAL_MP, 50);
    rig.game.UseHotbarSlot(0);
    rig.game.UseHotbarSlot(0); // within the second: dropped without a word
    EXPECT_EQ(rig.TakePackets(), QList<QByteArray>{"61" S "2" E});
    EXPECT_EQ(rig.me().CastLock, 1);
    // The selection of the spell panel is not the hotbar's.
    EXPECT_EQ(rig.game.panels().SelectedSpellSlot, 0);
}

// Bindings are saved at each change under the character's name, as eight fields parted by commas.
// Slot 1 is the second field, so item 4 there gives ",i4,,,,,,".
TEST(Hotbar, UnbindAndBindingsKeptPerCharacter) {
    QuickRig rig;
    rig.state.Inventory[3] = InventorySlot{4, 1, 0};
    rig.game.BindHotbarSlot(1, Hotbar::ITEM, 4);
    EXPECT_EQ(rig.kept[QStringLiteral("Hero")], QStringLiteral(",i4,,,,,,"));
    rig.game.UseHotbarSlot(1);
    EXPECT_EQ(rig.TakePackets(), QList<QByteArray>{"16" S "3" E});
    // Clearing saves as well: seven commas with nothing between them are eight empty slots.
    rig.game.ClearHotbarSlot(1);
    rig.game.UseHotbarSlot(1);
    EXPECT_TRUE(rig.TakePackets().isEmpty());
    EXPECT_EQ(rig.kept[QStringLiteral("Hero")], QStringLiteral(",,,,,,,"));

    // Another character gets its own bindings, and the first keeps its own.
    rig.kept[QStringLiteral("Mage")] = QStringLiteral("s9");
    // This goes to Hero, whose name the player still bears, and must outlive the switch to Mage
    // below.
    rig.game.BindHotbarSlot(2, Hotbar::ITEM, 4);
    rig.state.SetPlayerName(1, QStringLiteral("Mage"));
    // Changing the name alone loads nothing; this call swaps in the bindings of the character now
    // playing. Mage's text "s9" names just the first slot, and the others come out empty rather
    // than keeping Hero's item in slot 2.
    rig.game.SyncHotbarCharacter();
    EXPECT_EQ(rig.game.hotbar().At(0), (Hotbar::Slot{Hotbar::SPELL, 9}));
    EXPECT_EQ(rig.game.hotbar().At(2), Hotbar::Slot{});
    EXPECT_EQ(rig.kept[QStringLiteral("Hero")], QStringLiteral(",,i4,,,,,"));
}

// Drags by hand with a press and a release on the list. The drop is judged by where the button is
// let go, and what gets bound is the item's number, not its row.
TEST(Hotbar, ARowDraggedOntoACellIsPutOnIt) {
    QuickRig rig;
    rig.state.Inventory[3] = InventorySlot{4, 1, 0};
    rig.Show();
    Panels& panels = rig.game.panels();
    // The panel has to be open before the row's rectangle is measured below.
    panels.ToggleInventoryPanel();
    QListWidget* list = panels.inventory().lstInv;
    QWidget* viewport = list->viewport();
    // Rows count from 0 and slots from 1, so slot 3 is row 2.
    const QPoint row = list->visualItemRect(list->item(2)).center();
    const HotbarStrip& strip = rig.game.hotbarStrip();
    // The release is sent to the viewport that got the press, even outside its bounds, as a real
    // drag would deliver it. So the cell's centre goes from the strip to the screen and back into
    // the viewport's coordinates.
    const auto onViewport = [&](int cell) {
        return viewport->mapFromGlobal(strip.mapToGlobal(HotbarStrip::CellRect(cell).center()));
    };
    // Let go over the list itself: nothing.
    QTest::mousePress(viewport, Qt::LeftButton, {}, row);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, row);
    EXPECT_EQ(rig.game.hotbar().At(0), Hotbar::Slot{});
    // Let go over F7's cell.
    QTest::mousePress(viewport, Qt::LeftButton, {}, row);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onViewport(2));
    EXPECT_EQ(rig.game.hotbar().At(2), (Hotbar::Slot{Hotbar::ITEM, 4}));
    // An empty row puts nothing there.
    QTest::mousePress(viewport, Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onViewport(5));
    EXPECT_EQ(rig.game.hotbar().At(5), Hotbar::Slot{});
    EXPECT_EQ(rig.kept[QStringLiteral("Hero")], QStringLiteral(",,i4,,,,,"));
}

// An entry that cannot be read leaves its own slot empty and does not shift the ones after it: i12
// is the fifth entry and stays in the fifth slot. Number 0, number 256, an unknown letter and a
// missing or unreadable number are skipped, while 255 is still taken. The ninth and tenth entries
// have no slot and are dropped.
TEST(Hotbar, ParseSkipsWhatCannotBeBound) {
    Hotbar bar;
    bar.Parse(QStringLiteral("i0,s256,x4,i,i12,s3,iabc,i255,s1,i9"));
    EXPECT_EQ(bar.Serialize(), QStringLiteral(",,,,i12,s3,,i255"));
    // Slots run from 0 to 7, and binding EMPTY is refused too; an emptied slot comes from
    // ClearHotbarSlot.
    EXPECT_FALSE(bar.Bind(8, Hotbar::ITEM, 1));
    EXPECT_FALSE(bar.Bind(-1, Hotbar::ITEM, 1));
    EXPECT_FALSE(bar.Bind(0, Hotbar::EMPTY, 1));
}

TEST(Hotbar, StripAndWorldMapButtonLeaveThePanelsControlsInPlace) {
    QuickRig rig;
    // The panel's own rectangle starts at (0, 0), the same coordinates in which its direct
    // children give their geometry.
    const QRect panel = rig.w.picGUI->rect();
    const QRect strip = rig.game.hotbarStrip().geometry();
    const QRect button = rig.game.picWorldMapButton->geometry();
    EXPECT_TRUE(panel.contains(strip)) << "inside the side panel";
    EXPECT_TRUE(panel.contains(button));
    // Nothing of the panel's own is covered: buttons and vitals end above.
    for (QWidget* child : rig.w.picGUI->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The two additions would overlap themselves, so they are left out of the comparison.
        if (child == &rig.game.hotbarStrip() || child == rig.game.picWorldMapButton)
            continue;
        EXPECT_FALSE(child->geometry().intersects(strip)) << qPrintable(child->objectName());
        EXPECT_FALSE(child->geometry().intersects(button)) << qPrintable(child->objectName());
    }
    EXPECT_EQ(rig.w.lblHP->geometry(), QRect(58, 220, 56, 20));
    // The centre of a cell must lead back to that cell, or a drop would bind the wrong key.
    EXPECT_EQ(HotbarStrip::CellAt(HotbarStrip::CellRect(5).center()), 5);
    EXPECT_EQ(HotbarStrip::KeyName(7), QStringLiteral("F12"));
}

// The bar takes its fill from the caption text. MP gets no caption here, so its bar stays at 0. A
// caption without a number or without the percent sign gives -1, which keeps it apart from a true
// 0%.
TEST(VitalBars, FillToTheCaptionsPercentageAndTheLabelKeepsIt) {
    QuickRig rig;
    rig.w.SetVitalCaption(VITAL_HP, QStringLiteral("28%"));
    rig.w.SetVitalCaption(VITAL_SP, QStringLiteral("100%"));
    EXPECT_EQ(rig.w.lblHP->text(), QStringLiteral("28%"));
    EXPECT_EQ(rig.w.VitalBarOf(VITAL_HP)->Percent(), 28);
    EXPECT_EQ(rig.w.VitalBarOf(VITAL_MP)->Percent(), 0);
    EXPECT_EQ(rig.w.VitalBarOf(VITAL_SP)->Percent(), 100);
    EXPECT_EQ(VitalBar::PercentOfCaption(QStringLiteral("0%")), 0);
    EXPECT_EQ(VitalBar::PercentOfCaption(QStringLiteral("x%")), -1);
    EXPECT_EQ(VitalBar::PercentOfCaption(QStringLiteral("28")), -1);
}

// Three maps in the cache: 1 with 2 to its right, 3 below 2. The layout is
// the same from whichever map it starts.
TEST(WorldMap, LaidOutFromThreeCachedMapsByTheirLinks) {
    // The cache works in a directory that is removed at the end of the test, so no maps are left
    // behind.
    QTemporaryDir dir;
    MapCache cache(dir.path());
    MapRecord one;
    one.Name.set(QStringLiteral("Meadow"));
    one.Right = 2;
    one.Down = 9; // not cached: nothing there
    MapRecord two;
    two.Name.set(QStringLiteral("Forest"));
    two.Left = 1;
    two.Down = 3;
    two.Tile(3, 4).Ground = 2;
    MapRecord three;
    three.Name.set(QStringLiteral("Cave"));
    three.Up = 2;
    ASSERT_TRUE(cache.SaveMapCache(1, one));
    ASSERT_TRUE(cache.SaveMapCache(2, two));
    ASSERT_TRUE(cache.SaveMapCache(3, three));

    // Counted from map 3, map 2 lies at (0, -1) and map 1 at (-1, -1). The result must still put
    // map 1 at (0, 0) and list the maps in the same order, so neither depends on the start.
    for (int start : {1, 3}) {
        const std::vector<WorldMapCell> cells = LayOutWorldMap(start, cache);
        ASSERT_EQ(cells.size(), 3u) << start;
        EXPECT_EQ(cells[0].Map, 1);
        EXPECT_EQ(QPoint(cells[0].GridX, cells[0].GridY), QPoint(0, 0)) << start;
        EXPECT_EQ(QPoint(cells[1].GridX, cells[1].GridY), QPoint(1, 0)) << start;
        EXPECT_EQ(QPoint(cells[2].GridX, cells[2].GridY), QPoint(1, 1)) << start;
        EXPECT_EQ(cells[1].Name, QStringLiteral("Forest"));
        EXPECT_EQ(cells[1].Ground(3, 4), 2);
    }

    // A map reached from none of them is laid out apart, to the right.
    MapRecord island;
    island.Name.set(QStringLiteral("Island"));
    ASSERT_TRUE(cache.SaveMapCache(7, island));
    const std::vector<WorldMapCell> cells = LayOutWorldMap(1, cache);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[3].Map, 7);
    // The linked maps take columns 0 and 1; column 2 stays free as a gap, and the island begins in
    // column 3.
    EXPECT_EQ(QPoint(cells[3].GridX, cells[3].GridY), QPoint(3, 0));

    // The window marks the player and follows a map change.
    QuickRig rig;
    // The cache is passed by address. The rig is declared after it and so is destroyed first.
    rig.game.SetMapCache(&cache);
    rig.game.OpenWorldMap();
    WorldMapWindow* window = rig.game.worldMap();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->LaidOutFrom(), 1);
    // Measured before the player changes map and used again afterwards, which works because the
    // layout is the same from map 2.
    const QRect forest = window->picWorldMap->ThumbRect(2);
    EXPECT_EQ(window->picWorldMap->MapAt(forest.center()), 2);
    rig.me().Map = 2;
    // The open window is laid out anew by this call, not by the change of the player's map itself.
    rig.game.FollowWorldMap();
    EXPECT_EQ(window->LaidOutFrom(), 2);
    const QImage shown = window->picWorldMap->grab().toImage();
    // The player stands on tile (5, 5). One pixel more in each direction lands inside the tile
    // rather than on its corner.
    const QPoint tile = forest.topLeft() + QPoint(5 * WorldMapCanvas::TILE_PIXELS + 1,
                                                  5 * WorldMapCanvas::TILE_PIXELS + 1);
    EXPECT_EQ(shown.pixelColor(tile), QColor(255, 40, 40)) << "the player's tile is marked";
}

// The tips combine the item's own record, what the slot holds and the details stored apart through
// SetItemDetail. A number that is not known is left out, not shown as zero.
TEST(ItemTips, NamesKindAndTheNumbersThatMatter) {
    World world;
    GameState& st = world.state;
    st.Item[1].Name.set(QStringLiteral("Sword"));
    st.Item[1].Type = ITEM_TYPE_WEAPON;
    st.Item[2].Name.set(QStringLiteral("Potion"));
    st.Item[2].Type = ITEM_TYPE_POTIONADDHP;
    st.Item[3].Name.set(QStringLiteral("Scroll"));
    st.Item[3].Type = ITEM_TYPE_SPELL;
    st.Item[5].Name.set(QStringLiteral("Gold"));
    st.Item[5].Type = ITEM_TYPE_CURRENCY;
    st.Spell[6].Name.set(QStringLiteral("Heal"));
    // Without details only the name, the kind and what the slot knows.
    st.Inventory[1] = InventorySlot{1, 0, 40};
    EXPECT_EQ(InventoryToolTip(st, 1), QStringLiteral("Sword\nWeapon\nDurability: 40"));
    // The first detail is read by the item's kind: full durability for the sword, HP restored for
    // the potion, the number of the spell for the scroll. The second is the sword's damage.
    st.Ext.SetItemDetail(1, 50, 7, 0);
    st.Ext.SetItemDetail(2, 25, 0, 0);
    st.Ext.SetItemDetail(3, 6, 0, 0);
    EXPECT_EQ(InventoryToolTip(st, 1),
              QStringLiteral("Sword\nWeapon\nDamage: 7\nDurability: 40 / 50"));
    EXPECT_EQ(ItemToolTip(st, 2), QStringLiteral("Potion\nPotion\nRestores 25 HP"));
    EXPECT_EQ(ItemToolTip(st, 3), QStringLiteral("Scroll\nSpell scroll\nTeaches: Heal"));
    st.Inventory[2] = InventorySlot{5, 150, 0};
    EXPECT_EQ(InventoryToolTip(st, 2), QStringLiteral("Gold\nCurrency\nAmount: 150"));
    EXPECT_EQ(InventoryToolTip(st, 3), QString()) << "an empty slot has none";
    EXPECT_EQ(ItemToolTip(st, 0), QString());
    // The record asks for 30 of item 5 and gives 1 of item 2; after a blank line comes the tip of
    // the item given, not of the one asked for.
    EXPECT_EQ(OfferToolTip(st, TradeItemRecord{5, 30, 2, 1}),
              QStringLiteral("Asks: 30 Gold\nGives: 1 Potion\n\nPotion\nPotion\nRestores 25 HP"));
}

TEST(Screenshot, SavesTheWindowAsAPngAndNamesIt) {
    QuickRig rig;
    QTemporaryDir dir;
    // The folder does not exist yet, so saving has to create it with its parent.
    const QString folder = dir.path() + QStringLiteral("/Pictures/Tolvar");
    rig.game.screenshotFolder = [&folder] { return folder; };
    rig.Show();
    rig.Release(Qt::Key_Print);
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    // Stops here unless there is exactly one file, as files[0] is read next.
    ASSERT_EQ(files.size(), 1);
    const QString path = folder + QLatin1Char('/') + files[0];
    QImage saved(path);
    // The picture is saved in device pixels, so on a scaled display it is larger than the window's
    // logical size.
    EXPECT_EQ(saved.size(), rig.w.size() * rig.w.devicePixelRatio());
    ASSERT_FALSE(rig.log.lines.isEmpty());
    EXPECT_EQ(rig.log.lines.back().text,
              QStringLiteral("Screenshot saved: ") + QDir::toNativeSeparators(path));
    // A second one in the same second does not overwrite the first.
    EXPECT_NE(rig.game.SaveScreenshot(), path);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 2);
}

} // namespace

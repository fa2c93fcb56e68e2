/*
 * Drives the map editor through widget clicks, mouse events and a few direct calls, and checks
 * what lands in the map, the rectangle cache, the window and the outgoing packets. Each test gets
 * a fresh `w`: the editor writes to `w.state.Map`, its questions take their replies from
 * `w.prompter.answers`, and `w.TakePackets()` hands over and removes what was sent. A typical
 * painting test opens the editor, picks a sheet tile and a layer or attribute, then presses on the
 * game view. Sheet tiles count seven to a row, map tiles are 32 pixels square, and the rectangle
 * cache is indexed x + y * 16.
 */
#include "editors/MapEditor.h"
#include "editors/MapAttributeDialogs.h"
#include "game/GameWindow.h"
#include "game/PictureButton.h"
#include "render/GameView.h"
#include "render/PictureBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

// Last: it defines the S and E wire macros.
#include "EditorsFixture.h"

namespace tolvar::test {
namespace {

class MapEditorTest : public ::testing::Test {
protected:
    // The window has to be on screen because isVisible() on a child widget is true only when its
    // ancestors are visible too.
    void SetUp() override {
        w.state.Map.Name.set(QStringLiteral("Town"));
        w.state.Map.TileSet = 1;
        w.game->window().show();
    }
    MapEditor& ed() { return w.editors->mapEditor(); }
    GameWindow& window() { return w.game->window(); }
    QPoint TileCentre(int x, int y) const { return {x * 32 + 16, y * 32 + 16}; }
    void PressView(int x, int y, Qt::MouseButton button) {
        QTest::mousePress(window().picScreen, button, Qt::NoModifier, TileCentre(x, y));
        QTest::mouseRelease(window().picScreen, button, Qt::NoModifier, TileCentre(x, y));
    }
    // A move over the game view with these buttons held.
    void MoveView(QPoint pos, Qt::MouseButtons buttons) {
        // Built by hand so that a test can state exactly which buttons are held. The event's own
        // button is Qt::NoButton because no press or release causes a move.
        QMouseEvent move(QEvent::MouseMove, QPointF(pos),
                         window().picScreen->mapToGlobal(QPointF(pos)), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(window().picScreen, &move);
    }
    void ChooseSheetTile(int col, int row) {
        QTest::mouseClick(ed().picBackSelect, Qt::LeftButton, Qt::NoModifier,
                          QPoint(col * 32 + 10, row * 32 + 20));
    }
    void Open() { w.host.OpenMapEditor(); }

    EditorsWorld w;
};

TEST_F(MapEditorTest, OpeningWidensTheWindowAndShowsTheSheet) {
    w.state.Map.TileSet = 2;
    ed().editor().EditorData1 = 9; // reset on opening
    Open();
    EXPECT_EQ(w.view.EditorMode, EDITOR_MAP);
    EXPECT_EQ(window().width(), 945);
    EXPECT_TRUE(ed().picMapEditor->isVisible());
    EXPECT_EQ(ed().picMapEditor->geometry(), QRect(664, 8, 265, 499));
    EXPECT_EQ(ed().lblTileset->text(), QStringLiteral("2"));
    EXPECT_EQ(ed().scrlTileSet->value(), 2);
    EXPECT_EQ(ed().scrlTileSet->maximum(), 2);
    // tiles2 is 12 rows high; seven show at once.
    EXPECT_EQ(ed().picBackSelect->size(), QSize(224, 384));
    EXPECT_EQ(ed().scrlPicture->maximum(), 5);
    EXPECT_EQ(ed().editor().EditorData1, 0);
    EXPECT_TRUE(w.store->CursorSurface.IsLoaded());
    EXPECT_TRUE(ed().fraLayers->isVisible());
    EXPECT_FALSE(ed().fraAttribs->isVisible());

    // One step of the bar is one row of 32 pixels, so 3 steps shift the sheet picture up to y =
    // -96.
    ed().scrlPicture->setValue(3);
    EXPECT_EQ(ed().picBackSelect->y(), -96);
    // A shorter sheet cannot scroll.
    ed().scrlTileSet->setValue(1);
    // The tileset bar writes through to the map, not just to the panel. Sheet 1 is 96 / 32 = 3
    // rows high, fewer than the seven that show, so the scroll range must stop at 0 and not go
    // negative.
    EXPECT_EQ(w.state.Map.TileSet, 1);
    EXPECT_EQ(ed().lblTileset->text(), QStringLiteral("1"));
    EXPECT_EQ(ed().picBackSelect->size(), QSize(224, 96));
    EXPECT_EQ(ed().scrlPicture->maximum(), 0);
}

// The values lie just below and just above the accepted sheets 1 and 2. Opening corrects the map
// record as well as the bar, so both agree afterwards.
TEST_F(MapEditorTest, ASheetOutsideTheBarFallsBackToSheetOne) {
    for (int sheet : {0, 3}) {
        w.state.Map.TileSet = static_cast<std::int16_t>(sheet);
        Open();
        EXPECT_EQ(w.state.Map.TileSet, 1) << sheet;
        EXPECT_EQ(ed().scrlTileSet->value(), 1);
        EXPECT_EQ(ed().picBackSelect->size(), QSize(224, 96));
        EXPECT_EQ(w.view.EditorMode, EDITOR_MAP);
        // Without this the second pass would test nothing, because an opening while the editor is
        // open is dropped.
        w.host.CloseMapEditor();
    }
}

TEST_F(MapEditorTest, ASecondOpeningWhileOpenIsDropped) {
    Open();
    ChooseSheetTile(2, 1);
    Open();
    EXPECT_EQ(ed().editor().EditorTileX, 2) << "the tool choice stays";
    EXPECT_EQ(ed().editor().EditorTileY, 1);
    EXPECT_EQ(w.view.EditorMode, EDITOR_MAP);
}

// Ties the object name of a radio button to the tile field it paints, so one test body serves the
// four layers.
struct LayerCase {
    const char* option;
    std::int16_t TileRecord::*field;
};

class PaintLayer : public MapEditorTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PaintLayer, LeftPaintsTheChosenTileRightErasesIt) {
    Open();
    auto* option = ed().fraLayers->findChild<QRadioButton*>(QString::fromLatin1(GetParam().option));
    ASSERT_NE(option, nullptr);
    option->click();
    ChooseSheetTile(2, 1); // tile 2 + 1 * 7
    EXPECT_EQ(ed().editor().EditorTileX, 2);
    EXPECT_EQ(ed().editor().EditorTileY, 1);
    EXPECT_EQ(ed().shpSelected->pos(), QPoint(64, 32));

    PressView(4, 6, Qt::LeftButton);
    // A reference into the live map: it shows 9 after the left press and 0 after the right press
    // below.
    const TileRecord& t = w.state.Map.Tile(4, 6);
    EXPECT_EQ(t.*GetParam().field, 9);
    int painted = 0;
    for (auto f : {&TileRecord::Ground, &TileRecord::Mask, &TileRecord::Anim, &TileRecord::Fringe})
        painted += t.*f != 0;
    EXPECT_EQ(painted, 1) << "only the selected layer";
    // The frame's source rectangles follow at once.
    const TileRectEntry& rects = w.view.TileRectCache[4 + 6 * 16];
    // Tile 9 is column 9 % 7 = 2 and row 9 / 7 = 1, so its source runs from (64, 32) to (96, 64);
    // the last two numbers are the right and bottom edges, not a size. The cache entry read for
    // (4, 6) is 4 + 6 * 16 = 100.
    const TileRect expected{64, 32, 96, 64};
    const TileRect* layerRect = GetParam().field == &TileRecord::Ground ? &rects.Ground
                                : GetParam().field == &TileRecord::Mask ? &rects.Mask
                                : GetParam().field == &TileRecord::Anim ? &rects.Anim
                                                                        : &rects.Fringe;
    EXPECT_EQ(*layerRect, expected);

    PressView(4, 6, Qt::RightButton);
    EXPECT_EQ(t.*GetParam().field, 0);
}

INSTANTIATE_TEST_SUITE_P(Layers, PaintLayer,
                         ::testing::Values(LayerCase{"optGround", &TileRecord::Ground},
                                           LayerCase{"optMask", &TileRecord::Mask},
                                           LayerCase{"optAnim", &TileRecord::Anim},
                                           LayerCase{"optFringe", &TileRecord::Fringe}));

// 2 + 3 * 7 = 23. Tileset 2 is needed because sheet 1 ends at row 2.
TEST_F(MapEditorTest, ChosenTileTwoThreeOnTheMaskLayerPaints23) {
    w.state.Map.TileSet = 2;
    Open();
    ed().optMask->click();
    ChooseSheetTile(2, 3);
    PressView(0, 0, Qt::LeftButton);
    EXPECT_EQ(w.state.Map.Tile(0, 0).Mask, 23);
}

// No press comes first: erasing depends on the buttons held during each single move.
TEST_F(MapEditorTest, DraggingWithTheRightButtonErasesEveryTileCrossed) {
    Open();
    ed().optFringe->click();
    for (int x = 0; x <= 15; ++x)
        w.state.Map.Tile(x, 2).Fringe = 5;
    MoveView(TileCentre(1, 2), Qt::RightButton);
    MoveView(TileCentre(2, 2), Qt::RightButton);
    MoveView(TileCentre(3, 2), Qt::RightButton);
    MoveView(TileCentre(4, 2), Qt::NoButton); // a plain move paints nothing
    // Both buttons together count as neither painting nor erasing, so tile 5 keeps its 5.
    MoveView(TileCentre(5, 2), Qt::LeftButton | Qt::RightButton);
    for (int x = 0; x <= 15; ++x)
        EXPECT_EQ(w.state.Map.Tile(x, 2).Fringe, x >= 1 && x <= 3 ? 0 : 5) << x;
    // A move off the map paints nothing and does not fail.
    MoveView(QPoint(600, 10), Qt::RightButton);
}

TEST_F(MapEditorTest, PressesOutsideTheMapAreIgnored) {
    Open();
    ChooseSheetTile(1, 0);
    // MapEditorMouseDown is given only a button and works from the tracked cursor, so the position
    // left of the map is set first.
    w.game->movement().TrackCursor(-40, 10);
    ed().MapEditorMouseDown(Qt::LeftButton);
    for (int x = 0; x <= 15; ++x)
        for (int y = 0; y <= 11; ++y)
            ASSERT_EQ(w.state.Map.Tile(x, y).Ground, 0);
}

// The order of the steps matters, because confirmed dialog values stay in the editor and are
// painted by later attributes until another dialog is confirmed.
TEST_F(MapEditorTest, AttributesTakeTheDataOfTheLastConfirmedDialog) {
    Open();
    ed().optAttribs->click();
    EXPECT_TRUE(ed().fraAttribs->isVisible());
    EXPECT_FALSE(ed().fraLayers->isVisible());
    EXPECT_TRUE(w.view.ShowAttributes);

    // "Warp" opens its dialog; Ok with map 5, x 3, y 9.
    WhenModal([this] {
        // Runs while the click on optWarp below is still in progress, so it has to be registered
        // before it. Once that click returns, the dialog is gone and OpenDialog() is null again.
        auto* d = qobject_cast<MapWarpDialog*>(ed().OpenDialog());
        ASSERT_NE(d, nullptr);
        d->txtMap->setText(QStringLiteral("5"));
        d->scrlX->setValue(3);
        d->scrlY->setValue(9);
        d->cmdOk->click();
    });
    ed().optWarp->click();
    EXPECT_EQ(ed().OpenDialog(), nullptr);
    EXPECT_TRUE(ed().optAttribs->isChecked());
    EXPECT_FALSE(ed().optLayers->isChecked());
    EXPECT_TRUE(ed().optWarp->isChecked());
    EXPECT_EQ(w.view.EditorMode, EDITOR_MAP);
    PressView(2, 2, Qt::LeftButton);
    TileRecord& warp = w.state.Map.Tile(2, 2);
    EXPECT_EQ(warp.Type, TILE_TYPE_WARP);
    EXPECT_EQ(warp.Data1, 5);
    EXPECT_EQ(warp.Data2, 3);
    EXPECT_EQ(warp.Data3, 9);

    // "Item" cancelled: painting goes on with what the warp dialog left.
    WhenModal([this] {
        auto* d = qobject_cast<MapItemDialog*>(ed().OpenDialog());
        ASSERT_NE(d, nullptr);
        d->scrlItem->setValue(40);
        d->cmdCancel->click();
    });
    ed().optItem->click();
    PressView(3, 3, Qt::LeftButton);
    const TileRecord& item = w.state.Map.Tile(3, 3);
    EXPECT_EQ(item.Type, TILE_TYPE_ITEM);
    EXPECT_EQ(item.Data1, 5);
    EXPECT_EQ(item.Data2, 3);
    // The warp dialog left 9 here, but an item tile takes over only the first two values and its
    // third is set to 0.
    EXPECT_EQ(item.Data3, 0);

    // Blocked over the warp clears its data first.
    ed().optBlocked->click();
    PressView(2, 2, Qt::LeftButton);
    EXPECT_EQ(warp.Type, TILE_TYPE_BLOCKED);
    EXPECT_EQ(warp.Data1, 0);
    EXPECT_EQ(warp.Data2, 0);
    EXPECT_EQ(warp.Data3, 0);

    // Right erases the attribute and its data.
    PressView(3, 3, Qt::RightButton);
    EXPECT_EQ(item, TileRecord{});
    // Attributes never touch the layers.
    EXPECT_EQ(w.state.Map.Tile(2, 2).Ground, 0);

    ed().optLayers->click();
    EXPECT_TRUE(ed().fraLayers->isVisible());
    EXPECT_FALSE(w.view.ShowAttributes);
}

// This button sets only the type back to 0, unlike a right press, which empties the data as well.
TEST_F(MapEditorTest, ClearingAttributesKeepsTheirData) {
    Open();
    TileRecord& t = w.state.Map.Tile(5, 5);
    t.Type = TILE_TYPE_KEY;
    t.Data1 = 12;
    t.Data2 = 1;
    w.prompter.answers = {false};
    ed().cmdClear2->click();
    EXPECT_EQ(t.Type, TILE_TYPE_KEY);
    w.prompter.answers = {true};
    ed().cmdClear2->click();
    EXPECT_EQ(t.Type, 0);
    EXPECT_EQ(t.Data1, 12);
    EXPECT_EQ(t.Data2, 1);
    EXPECT_EQ(w.prompter.texts.last(),
              QStringLiteral("Are you sure you wish to clear the attributes on this map?"));
    EXPECT_EQ(w.prompter.titles.last(), QStringLiteral("Tolvar 4"));
}

TEST_F(MapEditorTest, FillAndClearAskForTheSelectedLayer) {
    Open();
    ChooseSheetTile(3, 2); // 17
    ed().optAnim->click();
    w.prompter.answers = {false};
    ed().cmdFill->click();
    EXPECT_EQ(w.prompter.texts.last(),
              QStringLiteral("Are you sure you wish to fill the animation layer?"));
    EXPECT_EQ(w.state.Map.Tile(0, 0).Anim, 0) << "No changes nothing";

    w.prompter.answers = {true};
    ed().cmdFill->click();
    for (int x = 0; x <= 15; ++x)
        for (int y = 0; y <= 11; ++y)
            ASSERT_EQ(w.state.Map.Tile(x, y).Anim, 17);
    EXPECT_EQ(w.state.Map.Tile(9, 9).Ground, 0);
    // The last cache entry, 15 + 11 * 16 = 191. Tile 17 is column 3, row 2, which gives (96, 64)
    // to (128, 96).
    EXPECT_EQ(w.view.TileRectCache[15 + 11 * 16].Anim, (TileRect{96, 64, 128, 96}));

    ed().optGround->click();
    w.prompter.answers = {true};
    ed().cmdClear->click();
    EXPECT_EQ(w.prompter.texts.last(),
              QStringLiteral("Are you sure you wish to clear the ground layer?"));
    ed().optAnim->click();
    w.prompter.answers = {true};
    ed().cmdClear->click();
    EXPECT_EQ(w.state.Map.Tile(15, 11).Anim, 0);
}

TEST_F(MapEditorTest, SendUploadsTheEditedMapAndCloses) {
    w.state.Map.Moral = 1;
    // Entry 1 is the first NPC slot sent, so this 4 opens the run of five slots that ends the
    // packet.
    w.state.Map.Npc[1] = 4;
    Open();
    ChooseSheetTile(2, 1); // 9
    PressView(3, 2, Qt::LeftButton);
    ed().optAttribs->click();
    ed().optNpcAvoid->click();
    PressView(15, 11, Qt::LeftButton);
    w.state.MovementEnabled = true;
    w.TakePackets();

    ed().cmdSend->click();
    const QList<QByteArray> packets = w.TakePackets();
    ASSERT_EQ(packets.size(), 1);
    const QList<QByteArray> f = EditorsWorld::Fields(packets[0]);
    // The packet id, then 12 header fields, 16 * 12 * 8 = 1536 tile fields and 5 NPC slots. Tiles
    // therefore start at field 13 and NPCs at 13 + 1536 = 1549.
    ASSERT_EQ(f.size(), 1 + 1553);
    EXPECT_TRUE(packets[0].startsWith("26" S "Town" S "1" S "1" S "0" S));
    // Tile (3, 2) is the 39th tile sent (column by column): fields 13 + 38 * 8 on.
    EXPECT_EQ(f[13 + 38 * 8], "9");
    // The tile's place in the packet is x * 12 + y = 3 * 12 + 2 = 38, counted from 0. The
    // rectangle cache runs the other way, by x + y * 16, so the two indexes must not be mixed.
    EXPECT_EQ(f[13 + 38 * 8 + 1], "0");
    // Tile (15, 11) is the last: its type is the fifth of its eight fields.
    EXPECT_EQ(f[13 + 191 * 8 + 4], "4");
    EXPECT_EQ(f[1549], "4"); // Npc(1)
    EXPECT_TRUE(packets[0].endsWith(S "4" S "0" S "0" S "0" S "0" E));
    EXPECT_FALSE(w.state.MovementEnabled);
    EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
    EXPECT_EQ(window().width(), 672);
}

TEST_F(MapEditorTest, CancelRestoresTheCachedMap) {
    // Cancel goes back to this copy, so it has to be in the cache before anything is painted. The
    // shop in it is what makes the trade button visible after the reload.
    MapRecord cached = w.state.Map;
    cached.Tile(1, 1).Ground = 3;
    cached.Shop = 2;
    cached.Music = 0;
    ASSERT_TRUE(w.cache->SaveMapCache(7, cached));
    w.state.Map = cached;
    Open();
    ChooseSheetTile(4, 0);
    PressView(1, 1, Qt::LeftButton);
    PressView(2, 1, Qt::LeftButton);
    // Confirms that the press changed 3 to 4; otherwise finding 3 after Cancel would prove
    // nothing.
    ASSERT_EQ(w.state.Map.Tile(1, 1).Ground, 4);
    // Counting starts after the opening, so the 1 expected below belongs to Cancel alone.
    w.tileSetLoads = 0;

    ed().cmdCancel->click();
    EXPECT_EQ(w.state.Map.Tile(1, 1).Ground, 3);
    EXPECT_EQ(w.state.Map.Tile(2, 1).Ground, 0);
    EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
    EXPECT_EQ(window().width(), 672);
    EXPECT_FALSE(ed().picMapEditor->isVisible());
    EXPECT_FALSE(w.store->CursorSurface.IsLoaded());
    // The map's settings follow the reloaded map: trade button, tile rects, sheet.
    EXPECT_TRUE(window().picTradeButton->isVisible());
    // The entry 2 + 1 * 16 = 18 belongs to tile (2, 1), which held tile 4 until Cancel. Tile 0 is
    // the sheet's top left cell.
    EXPECT_EQ(w.view.TileRectCache[2 + 1 * 16].Ground, (TileRect{0, 0, 32, 32}));
    EXPECT_EQ(w.tileSetLoads, 1);
    EXPECT_TRUE(w.TakePackets().isEmpty());
}

TEST_F(MapEditorTest, LeavingTheMapOffersToSend) {
    ASSERT_TRUE(w.cache->SaveMapCache(7, w.state.Map));
    // Both answers close the editor and bring the width back to 672; they differ in whether the
    // map is sent.
    for (bool yes : {true, false}) {
        Open();
        w.TakePackets();
        w.prompter.answers = {yes};
        w.game->movement().MapEditorLeavePrompt();
        EXPECT_EQ(w.prompter.texts.last(), QStringLiteral("Save changes to current map?"));
        const QList<QByteArray> packets = w.TakePackets();
        EXPECT_EQ(packets.size(), yes ? 1 : 0);
        if (yes) {
            EXPECT_TRUE(packets[0].startsWith("26" S));
        }
        EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
        EXPECT_EQ(window().width(), 672);
    }
    // Closed: no question.
    const auto boxes = w.prompter.texts.size();
    ed().MapEditorLeavePrompt();
    EXPECT_EQ(w.prompter.texts.size(), boxes);
}

TEST_F(MapEditorTest, AMapTransferClosesTheEditorAndItsWarpDialog) {
    Open();
    ed().optAttribs->click();
    // Set inside the callback, so the test fails if the dialog never opened. Capturing it by
    // reference works because the callback runs before the click returns.
    bool closed = false;
    WhenModal([&] {
        auto* d = qobject_cast<MapWarpDialog*>(ed().OpenDialog());
        ASSERT_NE(d, nullptr);
        d->txtMap->setText(QStringLiteral("8"));
        // The map data handler closes the editor while the dialog is open.
        w.view.EditorMode = EDITOR_NONE;
        w.host.CloseMapEditor();
        closed = true;
    });
    ed().optWarp->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(ed().OpenDialog(), nullptr);
    EXPECT_EQ(ed().editor().EditorData1, 0) << "the dialog was not confirmed";
    EXPECT_FALSE(ed().picMapEditor->isVisible());
    EXPECT_EQ(window().width(), 945) << "this path keeps the width";
    // The cursor stays loaded on this path.
    EXPECT_TRUE(w.store->CursorSurface.IsLoaded());
}

TEST_F(MapEditorTest, HoveringTheSheetMarksTheTileUnderThePointer) {
    Open();
    QTest::mouseMove(ed().picBackSelect, QPoint(70, 40));
    // Sent directly as well, so the sheet's move handler gets known values however the simulated
    // move above is delivered. Pixel (70, 40) lies in column 2, row 1, so the marker belongs at
    // (64, 32).
    QMouseEvent hover(QEvent::MouseMove, QPointF(70, 40), QPointF(70, 40), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ed().picBackSelect, &hover);
    EXPECT_TRUE(ed().shpLoc->isVisible());
    EXPECT_EQ(ed().shpLoc->pos(), QPoint(64, 32));
    MoveView(QPoint(100, 100), Qt::NoButton);
    EXPECT_FALSE(ed().shpLoc->isVisible());
}

} // namespace
} // namespace tolvar::test

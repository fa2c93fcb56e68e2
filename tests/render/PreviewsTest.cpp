/*
 * Checks the pictures that Previews puts into a PictureBox by comparing the box's canvas with the
 * generated picture it should show. The item, sprite and spell previews are given a number and get
 * the picture from the store; a number out of range leaves the box black. The tile previews show
 * the sheet that LoadTileSet loaded before. The last two tests call the store's copy function
 * directly.
 */
#include "RenderFixture.h"

#include "render/PictureBox.h"
#include "render/Previews.h"

namespace tolvar::test {
namespace {

// The top byte is left out, since an RGB32 pixel reads back with alpha 255. An image without
// pixels counts as black.
bool AllBlack(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return false;
    return true;
}

class PreviewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.Start();
        w.state.GameRunning = true;
        w.state.LocalPlayerIndex = 1;
        w.state.Player[1].Access = 4;
        box.Canvas().fill(Qt::white); // something to be cleared
    }
    // Picture number p of a fixture bitmap, as shown in a 32 x 32 box.
    static QImage Cell(const QImage& sheet, int left) { return sheet.copy(left, 0, 32, 32); }

    RenderWorld w;
    // Previews is built on w's state and store, so w has to be declared before it.
    Previews previews{w.state, w.store};
    PictureBox box;
};

TEST_F(PreviewsTest, ItemPicturesShowWholeWithTheMaskColour) {
    w.state.Item[10].Pic = 1;
    const QImage expected = MakeItemPicture().convertToFormat(QImage::Format_RGB32);
    using Show = void (Previews::*)(int, PictureBox&);
    // These three take an item number and find the picture through Item[10].Pic; the item editor
    // below takes the picture number itself.
    for (Show show : {&Previews::ShowMapItemPreview, &Previews::ShowMapKeyPreview,
                      &Previews::ShowInventoryItemPicture}) {
        box.Canvas().fill(Qt::white);
        (previews.*show)(10, box);
        EXPECT_EQ(box.Canvas(), expected);
    }
    box.Canvas().fill(Qt::white);
    previews.ShowItemEditorPicture(1, box);
    EXPECT_EQ(box.Canvas(), expected);
    // The preview keeps the picture loaded like a frame does.
    EXPECT_EQ(w.store.ItemSurfaces[1].ReleaseTick, w.clock.Now() + 20000);
    EXPECT_TRUE(w.chat.lines.empty());
}

TEST_F(PreviewsTest, OutOfRangeNumbersClearThePictureBox) {
    w.state.Item[3].Pic = 0; // an item without a picture
    w.state.Item[4].Pic = 2; // one above ItemPicCount
    // The box is white before each call, so black can only come from the call itself.
    auto cleared = [&](auto show) {
        box.Canvas().fill(Qt::white);
        show();
        return AllBlack(box.Canvas());
    };
    EXPECT_TRUE(cleared([&] { previews.ShowMapItemPreview(3, box); }));
    EXPECT_TRUE(cleared([&] { previews.ShowMapKeyPreview(4, box); }));
    EXPECT_TRUE(cleared([&] { previews.ShowInventoryItemPicture(0, box); }));
    EXPECT_TRUE(cleared([&] { previews.ShowInventoryItemPicture(256, box); }));
    EXPECT_TRUE(cleared([&] { previews.ShowItemEditorPicture(0, box); }));
    // The fixture has one item picture, two sprites and one spell strip, so 2, 3 and 2 are the
    // first numbers past the end.
    EXPECT_TRUE(cleared([&] { previews.ShowItemEditorPicture(2, box); }));
    EXPECT_TRUE(cleared([&] { previews.ShowNpcEditorSprite(0, box); }));
    EXPECT_TRUE(cleared([&] { previews.ShowNpcEditorSprite(3, box); }));
    EXPECT_TRUE(cleared([&] { previews.ShowSpellEditorPicture(0, 0, box); }));
    EXPECT_TRUE(cleared([&] { previews.ShowSpellEditorPicture(2, 0, box); }));
    EXPECT_TRUE(w.chat.lines.empty()); // nothing was attempted
    EXPECT_FALSE(w.store.ItemSurfaces[1].IsLoaded());
}

TEST_F(PreviewsTest, NpcSpriteStandsFacingDown) {
    previews.ShowNpcEditorSprite(2, box);
    // Cell 3 starts at x 96: 3 / 3 = 1 is the direction down, and 3 % 3 = 0 is the frame with the
    // legs apart.
    EXPECT_EQ(box.Canvas(), Cell(MakeSpriteSheet(QColor(180, 40, 40)), 96));
}

TEST_F(PreviewsTest, SpellPreviewShowsTheChosenFrame) {
    const QImage strip = MakeSpellStrip(3);
    for (int f = 0; f < 3; ++f) {
        previews.ShowSpellEditorPicture(1, f, box);
        EXPECT_EQ(box.Canvas(), Cell(strip, f * 32)) << f;
    }
    // A frame beyond the strip cannot be copied: reported, and the box stays cleared.
    previews.ShowSpellEditorPicture(1, 3, box);
    EXPECT_TRUE(AllBlack(box.Canvas()));
    EXPECT_EQ(w.chat.texts(), (QStringList{"(DD_BltToDC) Error Rendering Graphics: Unable to draw "
                                           "to a picturebox."}));
}

TEST_F(PreviewsTest, TileSheetPreviewTakesTheSheetsSize) {
    WriteBitmap(w.assetDir, QStringLiteral("gfx/tiles2.bmp"), MakeTileSheet(2));
    WriteBitmap(w.assetDir, QStringLiteral("gfx/tiles3.bmp"), MakeTileSheet(5));
    // Start counted the sheets when only tiles1.bmp existed.
    w.store.CountTileSets();
    ASSERT_EQ(w.store.TileSetCount, 3);
    PictureBox picBackSelect;
    // The taller sheet comes first, so the box also has to shrink, from 224 x 160 to 224 x 64.
    for (int sheet : {3, 2}) {
        w.store.LoadTileSet(sheet);
        previews.ShowTileSetPicture(picBackSelect);
        const QImage expected = MakeTileSheet(sheet == 3 ? 5 : 2);
        EXPECT_EQ(picBackSelect.size(), expected.size()) << sheet;
        EXPECT_EQ(picBackSelect.Canvas(), expected) << sheet;
    }
}

TEST_F(PreviewsTest, SelectedTileComesFromItsColumnAndRow) {
    w.store.LoadTileSet(1);
    // Row 1 times seven columns plus column 3 is tile 10, at (96, 32) in the sheet.
    previews.ShowSelectedTile(3, 1, box); // tile 10
    EXPECT_EQ(box.Canvas(), MakeTileSheet().copy(96, 32, 32, 32));
}

TEST_F(PreviewsTest, CopyIntoALargerBoxIsScaled) {
    PictureBox large;
    large.SetPictureSize(64, 64);
    w.store.RequestSurface(ItemPicName(1), w.store.ItemSurfaces[1]);
    ASSERT_TRUE(w.store.DD_BltToDC(w.store.ItemSurfaces[1], TileRect{0, 0, 32, 32},
                                   TileRect{0, 0, 64, 64}, large, true));
    // FastTransformation repeats pixels without blending, so each one becomes a 2 x 2 square.
    const QImage expected = MakeItemPicture()
                                .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(large.Canvas(), expected);
}

TEST_F(PreviewsTest, CopyOfAnEmptySurfaceFailsAndReports) {
    SurfaceEntry empty;
    EXPECT_FALSE(
        w.store.DD_BltToDC(empty, TileRect{0, 0, 32, 32}, TileRect{0, 0, 32, 32}, box, true));
    // SetUp left the box white, so a failed copy must still have cleared it.
    EXPECT_TRUE(AllBlack(box.Canvas()));
    EXPECT_EQ(w.chat.lines.size(), 1u);
}

} // namespace
} // namespace tolvar::test

/*
 * Fills dialog picture boxes from the art in the surface store. A picture number is checked
 * against its table, its surface is requested, and then one 32 by 32 cell is copied into the box.
 * Item numbers take one step more, through the item record to its picture number. The tile sheet
 * is copied without a request here.
 */
#include "render/Previews.h"

#include "data/GameState.h"
#include "render/PictureBox.h"
#include "render/SurfaceStore.h"

namespace tolvar {

namespace {
const TileRect kCell{0, 0, 32, 32};
} // namespace

// The box is sized first, since resizing clears the canvas and would wipe a picture already
// copied.
void Previews::ShowTileSetPicture(PictureBox& picBackSelect) {
    const SurfaceEntry& sheet = store_.TileSetSurface;
    picBackSelect.SetPictureSize(sheet.Width, sheet.Height);
    store_.DD_BltToDC(sheet, TileRect{}, TileRect{0, 0, sheet.Width, sheet.Height}, picBackSelect,
                      true);
}

void Previews::ShowSelectedTile(int editorTileX, int editorTileY, PictureBox& picSelect) {
    // Tile (3, 2) is the cell from (96, 64) to (128, 96).
    const int left = editorTileX * 32;
    const int top = editorTileY * 32;
    store_.DD_BltToDC(store_.TileSetSurface, TileRect{left, top, left + 32, top + 32}, kCell,
                      picSelect, true);
}

void Previews::ShowItemPic(int pic, PictureBox& box) {
    // Numbering starts at 1, so 0 means no picture; the test comes before the table is indexed.
    if (pic < 1 || pic > store_.ItemPicCount) {
        box.Clear();
        return;
    }
    SurfaceEntry& entry = store_.ItemSurfaces[pic];
    // Requested before the copy, which reads the same entry.
    store_.RequestSurface(ItemPicName(pic), entry);
    store_.DD_BltToDC(entry, kCell, kCell, box, true);
}

void Previews::ShowItemPicture(int itemNum, PictureBox& box) {
    // An item number outside the table has no picture either.
    if (itemNum < 1 || itemNum > MAX_ITEMS) {
        box.Clear();
        return;
    }
    // ShowItemPic checks the picture number in turn, so an item without a picture clears the box.
    ShowItemPic(state_.Item[itemNum].Pic, box);
}

void Previews::ShowMapItemPreview(int scrlItem, PictureBox& picPreview) {
    ShowItemPicture(scrlItem, picPreview);
}

void Previews::ShowMapKeyPreview(int scrlItem, PictureBox& picPreview) {
    ShowItemPicture(scrlItem, picPreview);
}

void Previews::ShowInventoryItemPicture(int itemNum, PictureBox& picInvSelected) {
    ShowItemPicture(itemNum, picInvSelected);
}

void Previews::ShowItemEditorPicture(int scrlPic, PictureBox& picPic) {
    ShowItemPic(scrlPic, picPic);
}

void Previews::ShowNpcEditorSprite(int scrlSprite, PictureBox& picSprite) {
    // Checked before the table lookup; 0 clears the box as well.
    if (scrlSprite < 1 || scrlSprite > store_.SpriteCount) {
        picSprite.Clear();
        return;
    }
    SurfaceEntry& entry = store_.SpriteSurfaces[scrlSprite];
    store_.RequestSurface(SpriteName(scrlSprite), entry);
    // Frame 3: facing down, step 0, the pose of a sprite standing still.
    store_.DD_BltToDC(entry, TileRect{96, 0, 128, 32}, kCell, picSprite, true);
}

void Previews::ShowSpellEditorPicture(int scrlPic, int scrlFrame, PictureBox& picPic) {
    if (scrlPic < 1 || scrlPic > store_.SpellPicCount) {
        picPic.Clear();
        return;
    }
    SurfaceEntry& entry = store_.SpellSurfaces[scrlPic];
    // The spell editor names the folder in lower case; lookups ignore case.
    store_.RequestSurface(QStringLiteral("spells\\") + QString::number(scrlPic), entry);
    // Frames lie side by side in one row: frame 2 starts at column 64.
    const int left = scrlFrame * 32;
    store_.DD_BltToDC(entry, TileRect{left, 0, left + 32, 32}, kCell, picPic, true);
}

} // namespace tolvar

#pragma once

namespace tolvar {

struct GameState;
class PictureBox;
class SurfaceStore;

// The pictures of the game's art shown in dialogs. Each routine is called by
// its dialog when it loads and when the chosen number changes; the number
// comes from the dialog's control. An out-of-range number clears the box.
class Previews {
public:
    Previews(GameState& state, SurfaceStore& store) : state_(state), store_(store) {}

    // Resizes picBackSelect to the loaded tile sheet and shows all of it.
    void ShowTileSetPicture(PictureBox& picBackSelect);
    // The map editor's selected tile (column, row on the sheet).
    void ShowSelectedTile(int editorTileX, int editorTileY, PictureBox& picSelect);
    // The picture of item scrlItem (map item dialog).
    void ShowMapItemPreview(int scrlItem, PictureBox& picPreview);
    // The picture of item scrlItem (map key dialog).
    void ShowMapKeyPreview(int scrlItem, PictureBox& picPreview);
    void ShowInventoryItemPicture(int itemNum, PictureBox& picInvSelected);
    // Item picture number scrlPic.
    void ShowItemEditorPicture(int scrlPic, PictureBox& picPic);
    // Sprite scrlSprite standing still, facing down.
    void ShowNpcEditorSprite(int scrlSprite, PictureBox& picSprite);
    // Frame scrlFrame of spell strip scrlPic.
    void ShowSpellEditorPicture(int scrlPic, int scrlFrame, PictureBox& picPic);

private:
    void ShowItemPicture(int itemNum, PictureBox& box);
    void ShowItemPic(int pic, PictureBox& box);

    GameState& state_;
    SurfaceStore& store_;
};

} // namespace tolvar

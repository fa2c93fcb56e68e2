/*
 * Runs map editing inside the game window: a side panel picks a tile and a layer or attribute, and
 * clicks on the game view write it straight into state_.Map. A session starts with MapEditorInit
 * and ends through MapEditorSend, MapEditorCancel or CloseForMapTransfer, each of which leaves the
 * undo history empty. Painting, filling and clearing copy the tiles first and hand that copy to
 * history_.Record afterwards. Attribute painting takes its numbers from editor_, which the
 * attribute dialogs fill beforehand. Because edits hit the live map, cancelling reloads the cached
 * map to drop them.
 */
#include "MapEditor.h"

#include "Controls.h"
#include "MapAttributeDialogs.h"
#include "MapPropertiesDialog.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "data/Ports.h"
#include "data/ViewState.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "net/Senders.h"
#include "render/PictureBox.h"
#include "render/Previews.h"
#include "render/SurfaceStore.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cmath>

namespace tolvar {

namespace {

// Whole tile cells of a pixel position, the position taken to the nearest pixel.
int TileCell(double pixels) {
    // Rounding comes before the integer division. With 32-pixel tiles, 31.4 becomes 31 and falls
    // in cell 0, while 31.6 becomes 32 and falls in cell 1.
    return static_cast<int>(std::lround(pixels)) / TILE_SIZE;
}

} // namespace

ShapeOutline::ShapeOutline(QColor border, QWidget* parent) : QWidget(parent), border_(border) {
    // The outlines lie on top of the tile sheet; without this they would swallow the presses and
    // moves that eventFilter expects on picBackSelect.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(TILE_SIZE, TILE_SIZE);
}

void ShapeOutline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(border_);
    // A one-pixel pen covers one pixel more than the given width and height, so 1 is taken off to
    // keep the right and bottom edges inside the widget.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

// history_ holds a reference to the live tile grid, so an undo writes into the map itself. Its
// callback recomputes the tile rectangles, because undo and redo bypass the painting code that
// normally does so. The panel is built before the game is given this object, since the editing
// calls use its controls.
MapEditor::MapEditor(GameState& state, ViewState& view, Senders& senders, MapCache& cache,
                     Game& game, SurfaceStore& store, Previews& previews, Prompter& prompter)
    : state_(state), view_(view), senders_(senders), cache_(cache), game_(game), store_(store),
      previews_(previews), prompter_(prompter),
      history_(state.Map.Tile, [this] { game_.frameLoop().PrecomputeTileRects(); }) {
    buildPanel();
    wireGame();
}

// Detaching keeps the game from holding a pointer to a destroyed editor.
MapEditor::~MapEditor() {
    // The panel belongs to the game window, which outlives the editor.
    game_.AttachMapEditing(nullptr);
}

void MapEditor::buildPanel() {
    GameWindow& window = game_.window();
    picMapEditor = new QWidget(&window);
    picMapEditor->setObjectName(QStringLiteral("picMapEditor"));
    // A style sheet may frame it.
    picMapEditor->setAttribute(Qt::WA_StyledBackground);
    picMapEditor->setGeometry(664, 8, 265, 499);
    picMapEditor->hide();
    QWidget* p = picMapEditor;

    picBack = new PictureBox(p);
    picBack->setObjectName(QStringLiteral("picBack"));
    picBack->move(8, 8);
    picBack->SetPictureSize(224, 224);
    // A child of picBack, so it is clipped to that window; scrolling is done by moving this larger
    // picture upwards behind it.
    picBackSelect = new PictureBox(picBack);
    picBackSelect->setObjectName(QStringLiteral("picBackSelect"));
    picBackSelect->move(0, 0);
    // Without tracking, moves would arrive only while a button is held, and the blue hover outline
    // would not follow the pointer.
    picBackSelect->setMouseTracking(true);
    picBackSelect->installEventFilter(this);
    // Both outlines are children of the sheet picture, so they scroll along with it and use sheet
    // coordinates.
    shpSelected = new ShapeOutline(QColor(255, 0, 0), picBackSelect);
    shpSelected->setObjectName(QStringLiteral("shpSelected"));
    shpLoc = new ShapeOutline(QColor(0, 0, 255), picBackSelect);
    shpLoc->setObjectName(QStringLiteral("shpLoc"));
    shpLoc->hide();
    // The limit of 255 is provisional: UpdatePictureScrollMax replaces it with one derived from
    // the loaded sheet.
    scrlPicture = AddBar(p, "scrlPicture", Qt::Vertical, 232, 8, 17, 225, 0, 255, 0);

    frmTileSet = AddFrame(p, "frmTileSet", QStringLiteral("TileSet"), 16, 240, 233, 41);
    // The lower bound of 1 for the maximum keeps the range valid when no tile sheets were found.
    scrlTileSet = AddBar(frmTileSet, "scrlTileSet", Qt::Horizontal, 8, 16, 185, 17, 1,
                         std::max(1, store_.TileSetCount), 1);
    lblTileset = AddLabel(frmTileSet, QStringLiteral("1"), 200, 16, 25, 17, "lblTileset");

    // Right-aligned: it may grow to the left where the font is wider.
    lblPreview = AddLabel(p, QStringLiteral("Tile Preview: "), 0, 296, 89, 17, "lblPreview");
    lblPreview->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    picSelect = new PictureBox(p);
    picSelect->setObjectName(QStringLiteral("picSelect"));
    picSelect->move(96, 288);

    fraLayers = AddFrame(p, "fraLayers", QStringLiteral("Layers"), 144, 288, 97, 145);
    optGround = AddOption(fraLayers, "optGround", QStringLiteral("Ground"), 8, 16);
    optMask = AddOption(fraLayers, "optMask", QStringLiteral("Mask"), 8, 32);
    optAnim = AddOption(fraLayers, "optAnim", QStringLiteral("Animation"), 8, 48);
    optFringe = AddOption(fraLayers, "optFringe", QStringLiteral("Fringe"), 8, 64);
    optGround->setChecked(true);
    cmdFill = AddButton(fraLayers, "cmdFill", QStringLiteral("Fill"), 8, 103, 81, 17);
    cmdClear = AddButton(fraLayers, "cmdClear", QStringLiteral("Clear"), 8, 120, 81, 17);

    // Takes the same place as fraLayers, so just one of the two frames may be visible at a time;
    // ShowLayersOrAttributes swaps them.
    fraAttribs = AddFrame(p, "fraAttribs", QStringLiteral("Attributes"), 144, 288, 97, 145);
    optBlocked = AddOption(fraAttribs, "optBlocked", QStringLiteral("Blocked"), 8, 16);
    optWarp = AddOption(fraAttribs, "optWarp", QStringLiteral("Warp"), 8, 32);
    optItem = AddOption(fraAttribs, "optItem", QStringLiteral("Item"), 8, 48);
    optNpcAvoid = AddOption(fraAttribs, "optNpcAvoid", QStringLiteral("Npc Avoid"), 8, 64);
    optKey = AddOption(fraAttribs, "optKey", QStringLiteral("Key"), 8, 80);
    optKeyOpen = AddOption(fraAttribs, "optKeyOpen", QStringLiteral("Key Open"), 8, 96);
    optBlocked->setChecked(true);
    cmdClear2 = AddButton(fraAttribs, "cmdClear2", QStringLiteral("Clear"), 8, 120, 81, 17);
    fraAttribs->hide();

    optLayers = AddOption(p, "optLayers", QStringLiteral("Layers"), 24, 328, 97, 17);
    optAttribs = AddOption(p, "optAttribs", QStringLiteral("Attributes"), 24, 344, 97, 17);
    optLayers->setChecked(true);
    cmdProperties = AddButton(p, "cmdProperties", QStringLiteral("Properties"), 16, 376, 81, 17);
    cmdCancel = AddButton(p, "cmdCancel", QStringLiteral("Cancel"), 16, 464, 81, 17);
    cmdSend = AddButton(p, "cmdSend", QStringLiteral("Send"), 168, 464, 81, 17);

    // Each set of options chooses one.
    auto group = [this](std::initializer_list<QRadioButton*> options) {
        auto* g = new QButtonGroup(picMapEditor);
        for (QRadioButton* option : options)
            g->addButton(option);
    };
    group({optGround, optMask, optAnim, optFringe});
    group({optBlocked, optWarp, optItem, optNpcAvoid, optKey, optKeyOpen});
    group({optLayers, optAttribs});

    // One bar step is one tile row. With 32-pixel tiles, value 3 puts the sheet at y = -96, so its
    // fourth row is at the top.
    connect(scrlPicture, &QScrollBar::valueChanged, this,
            [this](int value) { picBackSelect->move(0, -(value * TILE_SIZE)); });
    connect(scrlTileSet, &QScrollBar::valueChanged, this,
            [this](int value) { TileSetChanged(value); });
    connect(optLayers, &QRadioButton::clicked, this, [this] { ShowLayersOrAttributes(); });
    connect(optAttribs, &QRadioButton::clicked, this, [this] { ShowLayersOrAttributes(); });
    // These four attributes need data, so choosing one opens its dialog. The clicked signal also
    // fires on an option that is already chosen, which lets the user click it again to enter new
    // values.
    for (QRadioButton* option : {optWarp, optItem, optKey, optKeyOpen})
        connect(option, &QRadioButton::clicked, this,
                [this, option] { OpenAttributeDialog(option); });
    connect(cmdProperties, &QPushButton::clicked, this, [this] { OpenProperties(); });
    connect(cmdFill, &QPushButton::clicked, this, [this] { FillLayer(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { ClearLayer(); });
    connect(cmdClear2, &QPushButton::clicked, this, [this] { ClearAttributes(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { MapEditorCancel(); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { MapEditorSend(); });
}

void MapEditor::wireGame() {
    game_.AttachMapEditing(this);
}

// Positions are relative to picBackSelect, which itself moves when scrolled, so they are sheet
// coordinates already and need no scroll offset. The event is passed on to the base class, so the
// picture still gets it.
bool MapEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picBackSelect) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                SelectEditorTile(e->position().x(), e->position().y());
        } else if (event->type() == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            shpLoc->move(TileCell(e->position().x()) * TILE_SIZE,
                         TileCell(e->position().y()) * TILE_SIZE);
            shpLoc->show();
        }
    }
    return QObject::eventFilter(watched, event);
}

void MapEditor::MapEditorInit() {
    // The second pass exists for a map whose sheet number is beyond the bar. If the map says 9 and
    // the bar ends at 5, the first pass fails, TileSet becomes 1 and the second pass repeats the
    // setup with it.
    for (int attempt = 0;; ++attempt) {
        view_.EditorMode = EDITOR_MAP;
        // Drops the tile choice and attribute data of an earlier session; the red outline is moved
        // to the top left corner to go with this.
        editor_ = EditorState{};
        // Old commands hold grids of an earlier session, and undoing one would write those tiles
        // over the present map.
        history_.Clear();
        game_.SetEditorPanelWidth(true);
        picMapEditor->show();
        shpSelected->move(0, 0);
        // The count is read again at each opening, because the panel was built once and the number
        // of sheets may have changed since.
        scrlTileSet->setMaximum(std::max(1, store_.TileSetCount));
        if (ShowMapTileSet())
            break;
        // A sheet the bar cannot show: the map falls back to sheet 1 and
        // the opening starts again (once; without any sheet it stops here).
        if (attempt > 0)
            return;
        state_.Map.TileSet = 1;
    }
    UpdatePictureScrollMax();
    store_.LoadSurface(QStringLiteral("misc"), store_.CursorSurface);
    previews_.ShowTileSetPicture(*picBackSelect);
    previews_.ShowSelectedTile(editor_.EditorTileX, editor_.EditorTileY, *picSelect);
}

// Returns false when the map's sheet lies outside the bar. The test comes before the bar is set,
// since a scroll bar clamps such a value and would land on a different sheet without notice.
bool MapEditor::ShowMapTileSet() {
    const int tileSet = state_.Map.TileSet;
    lblTileset->setText(QString::number(tileSet));
    if (tileSet < scrlTileSet->minimum() || tileSet > scrlTileSet->maximum())
        return false;
    // The change event loads and shows the sheet, also when the bar stood
    // on it already.
    SetBarValue(scrlTileSet, tileSet);
    return true;
}

// Moving this bar edits the map, as the sheet number is stored in it. Undo does not bring the
// number back, because the history holds tiles alone. The sheet is loaded before the previews are
// drawn, and the scroll limit comes last because it depends on the height of the picture.
void MapEditor::TileSetChanged(int value) {
    state_.Map.TileSet = static_cast<std::int16_t>(value);
    lblTileset->setText(QString::number(value));
    store_.LoadTileSet(value);
    previews_.ShowTileSetPicture(*picBackSelect);
    previews_.ShowSelectedTile(editor_.EditorTileX, editor_.EditorTileY, *picSelect);
    UpdatePictureScrollMax();
}

// The limit is the number of rows that do not fit. With 32-pixel tiles, a sheet 640 pixels high in
// a window of 224 gives 20 - 7 = 13. Lowering the maximum also pulls the bar back if it stood
// further down, which moves the picture through valueChanged.
void MapEditor::UpdatePictureScrollMax() {
    // A sheet shorter than the window cannot scroll.
    const int rows = picBackSelect->height() / TILE_SIZE - picBack->height() / TILE_SIZE;
    scrlPicture->setMaximum(std::max(0, rows));
}

void MapEditor::SelectEditorTile(double x, double y) {
    editor_.EditorTileX = TileCell(x);
    editor_.EditorTileY = TileCell(y);
    // Multiplying the cell back snaps the outline to the tile's corner: with 32-pixel tiles, x =
    // 70 is cell 2 and the outline goes to 64.
    shpSelected->move(editor_.EditorTileX * TILE_SIZE, editor_.EditorTileY * TILE_SIZE);
    previews_.ShowSelectedTile(editor_.EditorTileX, editor_.EditorTileY, *picSelect);
}

void MapEditor::ShowLayersOrAttributes() {
    const bool attributes = optAttribs->isChecked();
    fraLayers->setVisible(!attributes);
    fraAttribs->setVisible(attributes);
    // Keeps the view's flag equal to the frame shown, so the two must be changed together.
    view_.ShowAttributes = attributes;
}

// openDialog_ is set for as long as the modal call runs, which lets CloseForMapTransfer reach a
// dialog that is still open. The caller must pass an EditorDialog, as the cast is unchecked. The
// pointer is cleared before returning because callers keep their dialogs on the stack.
int MapEditor::RunDialog(QDialog& dialog) {
    openDialog_ = &dialog;
    const int result = static_cast<EditorDialog&>(dialog).ShowModal();
    openDialog_ = nullptr;
    return result;
}

// The results are not needed here: the dialogs write into editor_ themselves when accepted. An
// option without a dialog falls through with no effect.
void MapEditor::OpenAttributeDialog(QRadioButton* option) {
    // The dialogs belong to the game window: no task bar entries of their own.
    if (option == optWarp) {
        MapWarpDialog dialog(editor_, &game_.window());
        RunDialog(dialog);
    } else if (option == optItem) {
        MapItemDialog dialog(editor_, state_, previews_, &game_.window());
        RunDialog(dialog);
    } else if (option == optKey) {
        MapKeyDialog dialog(editor_, state_, previews_, &game_.window());
        RunDialog(dialog);
    } else if (option == optKeyOpen) {
        KeyOpenDialog dialog(editor_, &game_.window());
        RunDialog(dialog);
    }
}

void MapEditor::OpenProperties() {
    MapPropertiesDialog dialog(state_, prompter_, &game_.window());
    // Set before the modal call, so the dialog has the callback during its whole run.
    dialog.PlaceMapNameCaption = [this] { game_.frameLoop().PlaceMapNameCaption(); };
    RunDialog(dialog);
}

// Returns a pointer straight into the live tile, so writing through it changes the map. It is null
// when no layer option is checked, and callers test for that.
std::int16_t* MapEditor::SelectedLayer(int x, int y) {
    TileRecord& t = state_.Map.Tile(x, y);
    if (optGround->isChecked())
        return &t.Ground;
    if (optMask->isChecked())
        return &t.Mask;
    if (optAnim->isChecked())
        return &t.Anim;
    if (optFringe->isChecked())
        return &t.Fringe;
    return nullptr;
}

// The map test guards the array access in PaintOrErase, which uses the cursor's tile as an index.
// A move that stays on the same tile changes nothing, and Record drops it because the two grids
// are equal.
void MapEditor::MapEditorMouseDown(Qt::MouseButton button) {
    if (!game_.movement().IsCursorOnMap())
        return;
    const MapTiles before = state_.Map.Tile;
    PaintOrErase(button);
    history_.Record(before, stroke_);
}

// Works on the tile under the cursor as stored in view_, so the caller must first make sure the
// cursor is on the map. The left button writes the chosen tile or attribute, the right one erases;
// other buttons change nothing.
void MapEditor::PaintOrErase(Qt::MouseButton button) {
    const int x = view_.CursorTileX;
    const int y = view_.CursorTileY;
    TileRecord& t = state_.Map.Tile(x, y);
    const bool layers = optLayers->isChecked();
    if (button == Qt::LeftButton) {
        if (layers) {
            if (std::int16_t* layer = SelectedLayer(x, y))
                *layer = static_cast<std::int16_t>(editor_.SelectedTileNumber());
            game_.frameLoop().PrecomputeTileRects();
            return;
        }
        // The tile is reset before the new attribute is set, so no numbers of the old one stay
        // behind. Painting Blocked over a warp, for instance, leaves all three data values at 0.
        t.Type = TILE_TYPE_WALKABLE;
        t.Data1 = t.Data2 = t.Data3 = 0;
        // Tile data is 16 bits wide, while the editor keeps wider values. An item dialog left at
        // item 12 and amount 500 gives Data1 = 12, Data2 = 500 and Data3 = 0.
        const auto d1 = static_cast<std::int16_t>(editor_.EditorData1);
        const auto d2 = static_cast<std::int16_t>(editor_.EditorData2);
        const auto d3 = static_cast<std::int16_t>(editor_.EditorData3);
        if (optBlocked->isChecked()) {
            t.Type = TILE_TYPE_BLOCKED;
        } else if (optWarp->isChecked()) {
            t.Type = TILE_TYPE_WARP;
            t.Data1 = d1;
            t.Data2 = d2;
            t.Data3 = d3;
        } else if (optItem->isChecked()) {
            t.Type = TILE_TYPE_ITEM;
            t.Data1 = d1;
            t.Data2 = d2;
        } else if (optNpcAvoid->isChecked()) {
            t.Type = TILE_TYPE_NPCAVOID;
        } else if (optKey->isChecked()) {
            t.Type = TILE_TYPE_KEY;
            t.Data1 = d1;
            t.Data2 = d2;
        } else if (optKeyOpen->isChecked()) {
            t.Type = TILE_TYPE_KEYOPEN;
            t.Data1 = d1;
            t.Data2 = d2;
        }
    } else if (button == Qt::RightButton) {
        // Erasing in layer mode clears just the chosen layer and leaves the other layers and the
        // attribute of the tile in place.
        if (layers) {
            if (std::int16_t* layer = SelectedLayer(x, y))
                *layer = 0;
            game_.frameLoop().PrecomputeTileRects();
        } else {
            t.Type = TILE_TYPE_WALKABLE;
            t.Data1 = t.Data2 = t.Data3 = 0;
        }
    }
}

void MapEditor::EditorViewPressed(Qt::MouseButton button) {
    // A new number per press separates this stroke from the last. Moves reuse it, so a press
    // followed by a drag over two more tiles makes three records that merge into one undo step.
    ++stroke_;
    MapEditorMouseDown(button);
}

void MapEditor::EditorViewMoved(Qt::MouseButtons buttons) {
    // The pointer is over the game view now, so the hover outline on the tile sheet no longer
    // applies.
    shpLoc->hide();
    // Dragging with one button paints or erases every tile crossed.
    if (buttons == Qt::LeftButton)
        MapEditorMouseDown(Qt::LeftButton);
    else if (buttons == Qt::RightButton)
        MapEditorMouseDown(Qt::RightButton);
}

// Shared by fill and clear, which differ in the question's verb and the value written: the
// selected tile number or 0.
void MapEditor::AskAndSetLayer(bool fill) {
    const char* layer = optGround->isChecked() ? "ground"
                        : optMask->isChecked() ? "mask"
                        : optAnim->isChecked() ? "animation"
                                               : "fringe";
    const QString question = QStringLiteral("Are you sure you wish to %1 the %2 layer?")
                                 .arg(fill ? QStringLiteral("fill") : QStringLiteral("clear"),
                                      QString::fromLatin1(layer));
    if (prompter_.Confirm(question, ApplicationTitle())) {
        // The copy is taken after the answer, so a change to the map while the question was open
        // does not become part of this undo step.
        const MapTiles before = state_.Map.Tile;
        const auto value = static_cast<std::int16_t>(fill ? editor_.SelectedTileNumber() : 0);
        // MAX_MAPX and MAX_MAPY are the last valid indexes, not counts, hence the inclusive loops.
        for (int x = 0; x <= MAX_MAPX; ++x)
            for (int y = 0; y <= MAX_MAPY; ++y)
                if (std::int16_t* field = SelectedLayer(x, y))
                    *field = value;
        // No stroke number is passed, so it is 0 and this step does not merge with a neighbouring
        // one.
        history_.Record(before);
    }
    game_.frameLoop().PrecomputeTileRects();
}

void MapEditor::FillLayer() {
    AskAndSetLayer(true);
}

void MapEditor::ClearLayer() {
    AskAndSetLayer(false);
}

void MapEditor::ClearAttributes() {
    if (!prompter_.Confirm(
            QStringLiteral("Are you sure you wish to clear the attributes on this map?"),
            ApplicationTitle()))
        return;
    // Only the types: painting an attribute later resets its data first.
    const MapTiles before = state_.Map.Tile;
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y)
            state_.Map.Tile(x, y).Type = TILE_TYPE_WALKABLE;
    // Layers are untouched here, so the tile rectangles need no recomputing, unlike in
    // AskAndSetLayer.
    history_.Record(before);
}

// The upload must come first, since MapEditorCancel loads the cached map over the edited one.
void MapEditor::MapEditorSend() {
    senders_.SendUploadMap();
    MapEditorCancel();
}

void MapEditor::MapEditorCancel() {
    view_.EditorMode = EDITOR_NONE;
    // Cleared before the cached map is loaded, as the stored grids belong to the edits being
    // dropped.
    history_.Clear();
    game_.SetEditorPanelWidth(false);
    picMapEditor->hide();
    // Every unsent change goes; after a send the map shows its state from
    // before editing until the server's transfer replaces it.
    if (state_.HasLocalPlayer())
        cache_.LoadMapCache(state_.GetPlayerMap(state_.LocalPlayerIndex), state_.Map);
    // Runs after the reload, because settings such as the sheet number may have just gone back to
    // their cached values.
    game_.frameLoop().ApplyMapSettings();
    // Counterpart of the LoadSurface call in MapEditorInit.
    store_.ReleaseSurface(store_.CursorSurface);
}

// Does nothing unless the map editor is open, so callers need not check. Answering no discards the
// edits; there is no choice that stays in the editor.
void MapEditor::MapEditorLeavePrompt() {
    if (view_.EditorMode != EDITOR_MAP)
        return;
    if (prompter_.Confirm(QStringLiteral("Save changes to current map?"), ApplicationTitle()))
        MapEditorSend();
    else
        MapEditorCancel();
}

// Closes without a question and without reloading the cache, since the newly arrived map must stay
// as it is. Rejecting an open dialog ends its modal call, and RunDialog then clears openDialog_.
void MapEditor::CloseForMapTransfer() {
    view_.EditorMode = EDITOR_NONE;
    history_.Clear();
    picMapEditor->hide();
    // The warp and properties dialogs would act on the map that was replaced.
    if (openDialog_ && (qobject_cast<MapWarpDialog*>(openDialog_.data()) ||
                        qobject_cast<MapPropertiesDialog*>(openDialog_.data())))
        openDialog_->reject();
}

} // namespace tolvar

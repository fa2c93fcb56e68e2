#pragma once

#include "EditorState.h"
#include "MapEditHistory.h"
#include "game/MapEditing.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace tolvar {

class Game;
class MapCache;
class PictureBox;
class Previews;
class Prompter;
class Senders;
class SurfaceStore;
struct GameState;
struct ViewState;

// A rectangle outline laid over the tile sheet (shpSelected, shpLoc).
class ShapeOutline : public QWidget {
    Q_OBJECT
public:
    ShapeOutline(QColor border, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor border_;
};

// The map editor: the panel picMapEditor at the right of the game window,
// painting on the game view with the mouse, and the attribute and property
// dialogs. The map in memory changes at once; "Send" uploads it, "Cancel"
// reloads the cached copy. The Game must outlive it.
class MapEditor : public QObject, private MapEditing {
    Q_OBJECT
public:
    MapEditor(GameState& state, ViewState& view, Senders& senders, MapCache& cache, Game& game,
              SurfaceStore& store, Previews& previews, Prompter& prompter);
    ~MapEditor() override;

    void MapEditorInit();
    void MapEditorCancel();
    void MapEditorSend();
    // Paints (left) or erases (right) the tile under the cursor.
    void MapEditorMouseDown(Qt::MouseButton button);
    // x, y in pixels of the tile sheet.
    void SelectEditorTile(double x, double y);
    void FillLayer();
    void ClearLayer();
    void ClearAttributes();
    // Walking off the map while editing: offers to send the map.
    void MapEditorLeavePrompt();
    // A map transfer arrived while editing: the editor closes without
    // reloading (the new map is already in memory) and the window keeps
    // its width.
    void CloseForMapTransfer();

    EditorState& editor() { return editor_; }
    const MapEditHistory& history() const { return history_; }

    // Controls, by their form names.
    QWidget* picMapEditor = nullptr;
    PictureBox* picBack = nullptr;
    PictureBox* picBackSelect = nullptr;
    ShapeOutline* shpSelected = nullptr;
    ShapeOutline* shpLoc = nullptr;
    QScrollBar* scrlPicture = nullptr;
    QGroupBox* frmTileSet = nullptr;
    QScrollBar* scrlTileSet = nullptr;
    QLabel* lblTileset = nullptr;
    QLabel* lblPreview = nullptr;
    PictureBox* picSelect = nullptr;
    QGroupBox* fraLayers = nullptr;
    QRadioButton* optGround = nullptr;
    QRadioButton* optMask = nullptr;
    QRadioButton* optAnim = nullptr;
    QRadioButton* optFringe = nullptr;
    QPushButton* cmdFill = nullptr;
    QPushButton* cmdClear = nullptr;
    QGroupBox* fraAttribs = nullptr;
    QRadioButton* optBlocked = nullptr;
    QRadioButton* optWarp = nullptr;
    QRadioButton* optItem = nullptr;
    QRadioButton* optNpcAvoid = nullptr;
    QRadioButton* optKey = nullptr;
    QRadioButton* optKeyOpen = nullptr;
    QPushButton* cmdClear2 = nullptr;
    QRadioButton* optLayers = nullptr;
    QRadioButton* optAttribs = nullptr;
    QPushButton* cmdProperties = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSend = nullptr;

    // The dialog opened from the panel, while it is open (tests answer it).
    QDialog* OpenDialog() const { return openDialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel();
    void wireGame();
    // Step 3 of the opening; false when the map's sheet lies outside the bar.
    bool ShowMapTileSet();
    void TileSetChanged(int value);
    void UpdatePictureScrollMax();
    void ShowLayersOrAttributes();
    void OpenAttributeDialog(QRadioButton* option);
    void OpenProperties();
    // The layer field the selected layer option paints.
    std::int16_t* SelectedLayer(int x, int y);
    void AskAndSetLayer(bool fill);
    void EditorViewPressed(Qt::MouseButton button) override;
    void EditorViewMoved(Qt::MouseButtons buttons) override;
    void EditorLeavePrompt() override { MapEditorLeavePrompt(); }
    void EditorUndo() override { history_.Undo(); }
    void EditorRedo() override { history_.Redo(); }
    void PaintOrErase(Qt::MouseButton button);
    int RunDialog(QDialog& dialog);

    GameState& state_;
    ViewState& view_;
    Senders& senders_;
    MapCache& cache_;
    Game& game_;
    SurfaceStore& store_;
    Previews& previews_;
    Prompter& prompter_;
    EditorState editor_;
    MapEditHistory history_;
    // Counts the presses on the game view: the drag after a press belongs
    // to its stroke.
    int stroke_ = 0;
    QPointer<QDialog> openDialog_;
};

} // namespace tolvar

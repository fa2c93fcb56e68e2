#pragma once

#include "Controls.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tolvar {

struct EditorState;
struct GameState;
class PictureBox;
class Previews;

// The four dialogs that prepare the data of the next attribute painted.
// They write only the editor's data values, and only on "Ok"; "Cancel"
// (also Escape) leaves them as they were. Each is made fresh per opening.

// frmMapWarp: the target map and tile of a warp.
class MapWarpDialog : public EditorDialog {
    Q_OBJECT
public:
    explicit MapWarpDialog(EditorState& editor, QWidget* parent = nullptr);

    QLineEdit* txtMap = nullptr;
    QScrollBar* scrlX = nullptr;
    QScrollBar* scrlY = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblY = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void MapTextChanged();
    void Ok();
    EditorState& editor_;
};

// frmMapItem: the item lying on the tile and its amount.
class MapItemDialog : public EditorDialog {
    Q_OBJECT
public:
    MapItemDialog(EditorState& editor, const GameState& state, Previews& previews,
                  QWidget* parent = nullptr);

    PictureBox* picPreview = nullptr;
    QLabel* lblName = nullptr;
    QScrollBar* scrlItem = nullptr;
    QLabel* lblItem = nullptr;
    QScrollBar* scrlValue = nullptr;
    QLabel* lblValue = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void ItemChanged();
    void Ok();
    EditorState& editor_;
    const GameState& state_;
    Previews& previews_;
};

// frmMapKey: the key item of a locked door and whether using it takes it.
class MapKeyDialog : public EditorDialog {
    Q_OBJECT
public:
    MapKeyDialog(EditorState& editor, const GameState& state, Previews& previews,
                 QWidget* parent = nullptr);

    PictureBox* picPreview = nullptr;
    QLabel* lblName = nullptr;
    QScrollBar* scrlItem = nullptr;
    QLabel* lblItem = nullptr;
    QCheckBox* chkTake = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void ItemChanged();
    void Ok();
    EditorState& editor_;
    const GameState& state_;
    Previews& previews_;
};

// frmKeyOpen: the door a key-open tile opens.
class KeyOpenDialog : public EditorDialog {
    Q_OBJECT
public:
    explicit KeyOpenDialog(EditorState& editor, QWidget* parent = nullptr);

    QScrollBar* scrlX = nullptr;
    QScrollBar* scrlY = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblY = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Ok();
    EditorState& editor_;
};

} // namespace tolvar

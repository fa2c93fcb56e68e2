#pragma once

#include "GameWindowEvents.h"
#include "data/Enums.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextEdit;

namespace tolvar {

class GameView;
class KeyStateTable;
class MapEditing;
class PictureButton;
class VitalBar;
struct GameState;
struct InputState;
struct ViewState;

// The game window frmTolvar: the game view picScreen, the chat line
// txtMyChat, the chat box txtChat and the side panel picGUI. Loaded hidden;
// 672 pixels wide.
//
// It previews every key typed into it (whatever child has the focus): key
// presses and releases feed the key-state table (auto-repeat ignored),
// typed characters go to OnChatKey first, and Escape and Enter stop there.
// Losing the focus clears the key-state table.
class GameWindow : public QWidget {
    Q_OBJECT
public:
    GameWindow(GameState& state, ViewState& view, InputState& input, KeyStateTable& keys,
               GameWindowEvents& events, QWidget* parent = nullptr);
    ~GameWindow() override;

    static constexpr int WINDOW_WIDTH = 672;
    static constexpr int WINDOW_HEIGHT = 533;

    // Controls, by their form names (also their object names).
    GameView* picScreen = nullptr;
    QLineEdit* txtMyChat = nullptr;
    QTextEdit* txtChat = nullptr;
    QLabel* picGUI = nullptr;
    PictureButton* picInventoryButton = nullptr;
    PictureButton* picSpellsButton = nullptr;
    PictureButton* picStatsButton = nullptr;
    PictureButton* picTrainButton = nullptr;
    PictureButton* picTradeButton = nullptr;
    PictureButton* picQuitButton = nullptr;
    QLabel* picTradeEmpty = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblHP = nullptr;
    QLabel* lblMP = nullptr;
    QLabel* lblSP = nullptr;
    // The bars behind lblHP, lblMP and lblSP (barHP, barMP, barSP).
    VitalBar* VitalBarOf(int vital) const {
        return vital >= VITAL_HP && vital <= VITAL_SP ? vitalBars_[vital - VITAL_HP] : nullptr;
    }

    // The open map editor's undo and redo keys go to `editing` (null: none).
    void SetMapEditing(MapEditing* editing) { editing_ = editing; }

    // The mouse buttons held during the last move over the game view.
    Qt::MouseButtons ViewButtons() const { return viewButtons_; }

    // Gives the keyboard focus to the chat line; errors are ignored.
    void FocusChatLine();
    // lblHP, lblMP or lblSP by vital number 1..3; others are ignored.
    void SetVitalCaption(int vital, const QString& caption);
    void SetTradeButtonVisible(bool visible);
    // Empties the chat box and the chat line (back to the menu).
    void ClearChat();
    // Dresses the side panel in its pictures: the panel background and the
    // six button faces (in button order: inventory, spells, stats, train,
    // trade, quit). Their key colour (top-left pixel) is transparent. A
    // missing file keeps the plain face.
    void UseInterfacePictures(const QString& panelFile, const QStringList& buttonFiles);
    // The face of the empty place a hidden trade button leaves (picTradeEmpty).
    void UseEmptySlotPicture(const QString& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // True when the key was consumed (Escape and Enter).
    bool previewKeyPress(QKeyEvent* event);
    void previewKeyRelease(QKeyEvent* event);
    bool isFirstReceiver(QObject* watched) const;
    // True when the key was the map editor's undo or redo.
    bool editorHistoryKey(const QKeyEvent* event);

    GameState& state_;
    ViewState& view_;
    InputState& input_;
    KeyStateTable& keys_;
    Qt::MouseButtons viewButtons_;
    MapEditing* editing_ = nullptr;
    VitalBar* vitalBars_[3] = {};
    bool placed_ = false;
    GameWindowEvents& events_;
};

} // namespace tolvar

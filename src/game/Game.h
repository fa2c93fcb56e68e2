#pragma once

#include "ChatCommands.h"
#include "FrameLoop.h"
#include "GameWindowEvents.h"
#include "Hotbar.h"
#include "InputState.h"
#include "Keyboard.h"
#include "Movement.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

namespace tolvar {

class ChatLog;
class Clock;
class GameDialogs;
class GameWindow;
class HotbarStrip;
class MapCache;
class MapEditing;
class Panels;
class PictureButton;
class WorldMapWindow;
class Senders;
struct GameState;
struct ViewState;

// The game subsystem wired together: the game window, its key state, the
// keyboard, movement, chat line, frame loop, panels and in-game dialogs.
// The composition root owns one and sets the hooks that reach outside
// (link, drawing, music, shell).
class Game : private GameWindowEvents, private ChatCommandTargets {
public:
    Game(GameState& state, ViewState& view, Clock& clock, Senders& senders, ChatLog& log);
    ~Game();

    GameWindow& window() { return *window_; }
    FrameLoop& frameLoop() { return frameLoop_; }
    Keyboard& keyboard() { return keyboard_; }
    Movement& movement() { return movement_; }
    ChatCommands& chat() { return chat_; }
    InputState& input() { return input_; }
    KeyStateTable& keys() { return keys_; }
    // The inventory and spell panels; their ShowInventoryItemPicture hook
    // is the composition root's to set.
    Panels& panels() { return *panels_; }
    // The in-game dialogs; their prompter, backgroundFile and keepReceiving
    // are the composition root's to set.
    GameDialogs& dialogs() { return *dialogs_; }

    // Quit button: RequestBackToMenu, GameRunning false, StopMusic (the
    // frame loop's hook), QuitGame sent, then closeLink.
    std::function<void()> closeLink;
    void QuitGame();

    // The map editor's editing surface: while `editing` is set and
    // EditorMode is EDITOR_MAP, presses and moves on the game view and the
    // walk off the map go to it. Null detaches.
    void AttachMapEditing(MapEditing* editing);
    // Widens the window for the editor panel (945 pixels) or narrows it back.
    void SetEditorPanelWidth(bool open);
    static constexpr int WINDOW_WIDTH_EDITING = 945;

    // The hotbar (F5..F12) and its strip in the side panel's free place.
    Hotbar& hotbar() { return hotbar_; }
    HotbarStrip& hotbarStrip() { return *hotbarStrip_; }
    // Uses hotbar slot 0..7 through Use Item or Cast and their checks; a
    // slot whose item or spell is gone sends nothing.
    void UseHotbarSlot(int slot);
    void BindHotbarSlot(int slot, Hotbar::Kind kind, int number);
    void ClearHotbarSlot(int slot);
    // The bindings are kept per character: loaded when the local player's
    // name is first known or changes (and saved on every change). Hooks
    // the composition root sets; unset, nothing is kept.
    std::function<QString(const QString& character)> loadHotbar;
    std::function<void(const QString& character, const QString& bindings)> saveHotbar;
    void SyncHotbarCharacter();
    // An item's picture for its hotbar cell.
    std::function<QPixmap(int itemNum)> itemPicture;

    // The world map, laid out from the map cache (set before it is opened).
    void SetMapCache(const MapCache* cache) { cache_ = cache; }
    // The colour of ground tile `tile` of tile sheet `tileSet`, for the thumbnails.
    std::function<QRgb(int tileSet, int tile)> tileColour;
    // Null until first opened.
    WorldMapWindow* worldMap() { return worldMap_.get(); }
    PictureButton* picWorldMapButton = nullptr;
    void OpenWorldMap() override;
    // Once a frame: an open world map follows the player's map and tile.
    void FollowWorldMap();

    // Saves the game window as it is shown (at its scale) as a PNG in
    // `screenshotFolder` (unset: the user's pictures folder, "Tolvar"
    // inside it) and names the file in the chat; returns the path, empty
    // when it could not be written.
    std::function<QString()> screenshotFolder;
    QString SaveScreenshot();

private:
    // The chat commands' effects.
    void ClearChatLine() override;
    void ToggleInventoryPanel() override;
    void OpenTrainingDialog() override;
    void ResetPanels() override;
    // The game window's keys, view and buttons.
    void OnChatKey(int code) override;
    void OnEscapeReleased() override;
    void OnF1Released() override;
    void OnF3Released() override;
    void OnF4Released() override;
    void OnHotbarKey(int slot) override;
    void OnScreenshotKey() override;
    void OnViewMouseMoved(QPoint pos) override;
    void OnViewPressed(QPoint pos, Qt::MouseButton button) override;
    void OnQuitClicked() override;
    void OnInventoryClicked() override;
    void OnSpellsClicked() override;
    void OnStatsClicked() override;
    void OnTrainClicked() override;
    void OnTradeClicked() override;

    void buildQuickActions();
    void saveHotbarBindings();

    GameState& state_;
    ViewState& view_;
    Senders& senders_;
    ChatLog& log_;
    InputState input_;
    KeyStateTable keys_;
    Keyboard keyboard_;
    Movement movement_;
    ChatCommands chat_;
    FrameLoop frameLoop_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<Panels> panels_;
    std::unique_ptr<GameDialogs> dialogs_;
    MapEditing* editing_ = nullptr;
    Hotbar hotbar_;
    HotbarStrip* hotbarStrip_ = nullptr;
    QString hotbarCharacter_;
    bool hotbarLoaded_ = false;
    const MapCache* cache_ = nullptr;
    std::unique_ptr<WorldMapWindow> worldMap_;
};

} // namespace tolvar

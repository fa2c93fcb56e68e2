#pragma once

#include "ChatCommands.h"
#include "FrameLoop.h"
#include "GameWindowEvents.h"
#include "InputState.h"
#include "Keyboard.h"
#include "Movement.h"

#include <QPoint>

#include <functional>
#include <memory>

namespace tolvar {

class ChatLog;
class Clock;
class GameDialogs;
class GameWindow;
class MapEditing;
class Panels;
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
    void OnViewMouseMoved(QPoint pos) override;
    void OnViewPressed(QPoint pos, Qt::MouseButton button) override;
    void OnQuitClicked() override;
    void OnInventoryClicked() override;
    void OnSpellsClicked() override;
    void OnStatsClicked() override;
    void OnTrainClicked() override;
    void OnTradeClicked() override;

    GameState& state_;
    ViewState& view_;
    Senders& senders_;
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
};

} // namespace tolvar

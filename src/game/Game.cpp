/*
 * Passes the game window's events and the chat commands' effects on to the part that carries them
 * out: movement, panels, dialogs, or the senders for requests to the server. The constructor
 * builds these parts around shared game, view and input state, and joins them with a few hooks.
 * Quitting goes through QuitGame, where the order of steps matters.
 */
#include "Game.h"

#include "GameWindow.h"
#include "MapEditing.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "dialogs/GameDialogs.h"
#include "net/HandlerHost.h"
#include "net/Senders.h"
#include "panels/Panels.h"
#include "render/GameView.h"

#include <QLineEdit>

namespace tolvar {

// The window comes before the panels and dialogs because both take it as an argument, and the
// panels also take its picScreen, which the window's constructor creates. *this is handed out half
// built, so nobody may call back before panels_ and dialogs_ are set.
Game::Game(GameState& state, ViewState& view, Clock& clock, Senders& senders, ChatLog& log)
    : state_(state), view_(view), senders_(senders),
      keyboard_(state, view, input_, keys_, senders, clock),
      movement_(state, view, input_, senders, clock),
      chat_(state, view, input_, senders, log, *this),
      frameLoop_(state, view, clock, keyboard_, movement_),
      window_(std::make_unique<GameWindow>(state, view, input_, keys_,
                                           static_cast<GameWindowEvents&>(*this))) {
    GameWindow& w = *window_;
    panels_ = std::make_unique<Panels>(state, clock, senders, log, w, *w.picScreen);
    dialogs_ = std::make_unique<GameDialogs>(state, senders, w);
    Panels& panels = *panels_;
    GameDialogs& dialogs = *dialogs_;
    panels.OpenDropDialog = [&dialogs](int slot) { dialogs.OpenDropDialog(slot); };
    dialogs.onDropped = [&panels] { panels.ClearSelectedItemPicture(); };

    frameLoop_.SetTradeButtonVisible = [this](bool visible) {
        window_->SetTradeButtonVisible(visible);
    };
}

// The panels and dialogs go before the window they hang on (members are
// destroyed in reverse order).
Game::~Game() = default;

// The pointer is borrowed, so detach with null before the editor is destroyed. The prompt is
// emptied first so that a detach leaves no lambda holding the old pointer.
void Game::AttachMapEditing(MapEditing* editing) {
    editing_ = editing;
    window_->SetMapEditing(editing);
    movement_.MapEditorLeavePrompt = nullptr;
    if (editing)
        movement_.MapEditorLeavePrompt = [editing] { editing->EditorLeavePrompt(); };
}

void Game::SetEditorPanelWidth(bool open) {
    window_->setFixedWidth(open ? WINDOW_WIDTH_EDITING : GameWindow::WINDOW_WIDTH);
}

// Clearing a line that has text also empties input_.ChatLineText, through the window's textChanged
// connection.
void Game::ClearChatLine() {
    window_->txtMyChat->clear();
}

void Game::ToggleInventoryPanel() {
    panels_->ToggleInventoryPanel();
}

void Game::OpenTrainingDialog() {
    dialogs_->OpenTrainingDialog();
}

void Game::ResetPanels() {
    panels_->ResetPanels();
}

void Game::OnChatKey(int code) {
    chat_.HandleChatKey(code);
}

void Game::OnEscapeReleased() {
    panels_->HidePanels();
}

void Game::OnF1Released() {
    if (state_.HasLocalPlayer())
        movement_.SendTileSearch(state_.LocalPlayer().X, state_.LocalPlayer().Y);
}

void Game::OnF3Released() {
    panels_->CastSelectedSpell();
}

void Game::OnF4Released() {
    panels_->UseSelectedItem();
}

void Game::OnViewMouseMoved(QPoint pos) {
    movement_.TrackCursor(pos.x(), pos.y());
    if (editing_ && view_.EditorMode == EDITOR_MAP)
        editing_->EditorViewMoved(window_->ViewButtons());
}

// In map editor mode a press never becomes a tile search, even with no editor attached.
void Game::OnViewPressed(QPoint pos, Qt::MouseButton button) {
    if (view_.EditorMode == EDITOR_MAP) {
        // The press itself names the tile, whatever the last move left.
        movement_.TrackCursor(pos.x(), pos.y());
        if (editing_)
            editing_->EditorViewPressed(button);
        return;
    }
    if (button == Qt::LeftButton)
        movement_.SendTileSearch(view_.CursorTileX, view_.CursorTileY);
}

void Game::OnQuitClicked() {
    QuitGame();
}

void Game::OnInventoryClicked() {
    panels_->ToggleInventoryPanel();
}

void Game::OnSpellsClicked() {
    panels_->ToggleSpellPanel();
}

void Game::OnStatsClicked() {
    senders_.SendRequestStats();
}

void Game::OnTrainClicked() {
    dialogs_->OpenTrainingDialog();
}

// The trade dialog opens when the shop's offers arrive.
void Game::OnTradeClicked() {
    senders_.SendRequestTrade();
}

// SendQuitGame precedes closeLink so that the message is handed over before the link is closed.
// GameWindow::closeEvent also clears GameRunning, but without RequestBackToMenu.
void Game::QuitGame() {
    frameLoop_.RequestBackToMenu();
    state_.GameRunning = false;
    Call(frameLoop_.StopMusic);
    senders_.SendQuitGame();
    Call(closeLink);
}

} // namespace tolvar

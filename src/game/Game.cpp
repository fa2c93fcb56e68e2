#include "Game.h"

#include "GameWindow.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "dialogs/GameDialogs.h"
#include "net/HandlerHost.h"
#include "net/Senders.h"
#include "panels/Panels.h"
#include "render/GameView.h"

#include <QLineEdit>

namespace tolvar {

Game::Game(GameState& state, ViewState& view, Clock& clock, Senders& senders, ChatLog& log)
    : state_(state), view_(view), senders_(senders),
      keyboard_(state, view, input_, keys_, senders, clock),
      movement_(state, view, input_, senders, clock), chat_(state, view, input_, senders, log),
      frameLoop_(state, view, clock, keyboard_, movement_),
      window_(std::make_unique<GameWindow>(state, view, input_, keys_)) {
    GameWindow& w = *window_;
    panels_ = std::make_unique<Panels>(state, clock, senders, log, w, *w.picScreen);
    dialogs_ = std::make_unique<GameDialogs>(state, senders, w);
    Panels& panels = *panels_;
    GameDialogs& dialogs = *dialogs_;
    panels.OpenDropDialog = [&dialogs](int slot) { dialogs.OpenDropDialog(slot); };
    dialogs.onDropped = [&panels] { panels.ClearSelectedItemPicture(); };

    chat_.ClearChatLine = [this] { window_->txtMyChat->clear(); };
    w.onChatKey = [this](int code) { chat_.HandleChatKey(code); };
    w.onF1Released = [this] {
        if (state_.HasLocalPlayer())
            movement_.SendTileSearch(state_.LocalPlayer().X, state_.LocalPlayer().Y);
    };
    w.onEscapeReleased = [&panels] { panels.HidePanels(); };
    w.onF3Released = [&panels] { panels.CastSelectedSpell(); };
    w.onF4Released = [&panels] { panels.UseSelectedItem(); };
    w.onInventoryClicked = [&panels] { panels.ToggleInventoryPanel(); };
    w.onSpellsClicked = [&panels] { panels.ToggleSpellPanel(); };
    w.onStatsClicked = [this] { senders_.SendRequestStats(); };
    w.onTrainClicked = [&dialogs] { dialogs.OpenTrainingDialog(); };
    // The trade dialog opens when the shop's offers arrive.
    w.onTradeClicked = [this] { senders_.SendRequestTrade(); };
    chat_.ToggleInventoryPanel = [&panels] { panels.ToggleInventoryPanel(); };
    chat_.OpenTrainingDialog = [&dialogs] { dialogs.OpenTrainingDialog(); };
    chat_.ResetPanels = [&panels] { panels.ResetPanels(); };
    w.onViewMouseMoved = [this](QPoint pos) { movement_.TrackCursor(pos.x(), pos.y()); };
    w.onViewPressed = [this](QPoint pos, Qt::MouseButton button) {
        if (view_.EditorMode == EDITOR_MAP) {
            Call(onEditorPress, pos, button);
            return;
        }
        if (button == Qt::LeftButton)
            movement_.SendTileSearch(view_.CursorTileX, view_.CursorTileY);
    };
    w.onQuitClicked = [this] { QuitGame(); };
    frameLoop_.SetTradeButtonVisible = [this](bool visible) {
        window_->SetTradeButtonVisible(visible);
    };
}

// The panels and dialogs go before the window they hang on (members are
// destroyed in reverse order).
Game::~Game() = default;

void Game::QuitGame() {
    frameLoop_.RequestBackToMenu();
    state_.GameRunning = false;
    Call(frameLoop_.StopMusic);
    senders_.SendQuitGame();
    Call(closeLink);
}

} // namespace tolvar

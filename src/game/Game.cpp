#include "Game.h"

#include "GameWindow.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "net/HandlerHost.h"
#include "net/Senders.h"

#include <QLineEdit>

namespace tolvar {

Game::Game(GameState& state, ViewState& view, Clock& clock, Senders& senders, ChatLog& log)
    : state_(state), view_(view), senders_(senders),
      keyboard_(state, view, input_, keys_, senders, clock),
      movement_(state, view, input_, senders, clock), chat_(state, view, input_, senders, log),
      frameLoop_(state, view, clock, keyboard_, movement_),
      window_(std::make_unique<GameWindow>(state, view, input_, keys_)) {
    GameWindow& w = *window_;
    chat_.ClearChatLine = [this] { window_->txtMyChat->clear(); };
    w.onChatKey = [this](int code) { chat_.HandleChatKey(code); };
    w.onF1Released = [this] {
        if (state_.HasLocalPlayer())
            movement_.SendTileSearch(state_.LocalPlayer().X, state_.LocalPlayer().Y);
    };
    // Escape (hide the panels), F3 (CastSelectedSpell) and F4
    // (UseSelectedItem) act on the inventory and spell panels, which are not
    // part of the window yet: their hooks stay unset until then.
    w.onViewMouseMoved = [this](QPoint pos) { movement_.TrackCursor(pos.x(), pos.y()); };
    w.onViewPressed = [this](QPoint pos, Qt::MouseButton button) {
        if (state_.EditorMode == EDITOR_MAP) {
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

Game::~Game() = default;

void Game::QuitGame() {
    state_.BackToMenuRequested = true;
    state_.GameRunning = false;
    Call(frameLoop_.StopMusic);
    senders_.SendQuitGame();
    Call(closeLink);
}

} // namespace tolvar

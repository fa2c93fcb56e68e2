/*
 * Builds the game window with its panels, dialogs, chat, movement and frame loop, and joins them
 * through hooks. Window events and chat commands come back to Game, which forwards them to the
 * part that does the work. It also keeps the hotbar, whose bindings are loaded by character name
 * before they are used or changed, and the world map window, created when first opened. QuitGame
 * ends a session by steering the running frame loop to the main menu.
 */
#include "Game.h"

#include "GameWindow.h"
#include "HotbarStrip.h"
#include "MapEditing.h"
#include "PictureButton.h"
#include "WorldMapWindow.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "data/ViewState.h"
#include "dialogs/GameDialogs.h"
#include "net/HandlerHost.h"
#include "net/Senders.h"
#include "panels/Panels.h"
#include "render/GameView.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>

namespace tolvar {

// chat_ and window_ receive *this while Game is still being constructed; ChatCommands only stores
// the reference. Panels and dialogs are made in the body because they need the finished window and
// its chat box.
Game::Game(GameState& state, ViewState& view, Clock& clock, Senders& senders, ChatLog& log)
    : state_(state), view_(view), senders_(senders), log_(log),
      keyboard_(state, view, input_, keys_, senders, clock),
      movement_(state, view, input_, senders, clock),
      chat_(state, view, input_, senders, log, *this),
      frameLoop_(state, view, clock, keyboard_, movement_),
      window_(std::make_unique<GameWindow>(state, view, input_, keys_,
                                           static_cast<GameWindowEvents&>(*this))) {
    GameWindow& w = *window_;
    panels_ = std::make_unique<Panels>(state, clock, senders, log, w, *w.txtMyChat);
    dialogs_ = std::make_unique<GameDialogs>(state, senders, w);
    Panels& panels = *panels_;
    GameDialogs& dialogs = *dialogs_;
    // Panels and dialogs reach each other only through these hooks. The lambdas refer to the
    // objects held by the unique pointers, so replacing either object would mean setting the hooks
    // again.
    panels.OpenDropDialog = [&dialogs](int slot) { dialogs.OpenDropDialog(slot); };
    dialogs.onDropped = [&panels] { panels.ClearSelectedItemPicture(); };
    dialogs.afterModal = [&w] { w.FocusChatLine(); };

    // FrameLoop::ApplyMapSettings calls this for each map it applies, with true when the map has a
    // shop.
    frameLoop_.SetTradeButtonVisible = [this](bool visible) {
        window_->SetTradeButtonVisible(visible);
    };
    // Comes last, since it places controls in the window and sets hooks on the panels.
    buildQuickActions();
}

void Game::buildQuickActions() {
    GameWindow& w = *window_;
    // The side panel's free place below the vitals: the hotbar, then the
    // world map's button. No control of the panel moves.
    hotbarStrip_ = new HotbarStrip(hotbar_, state_, w.picGUI);
    hotbarStrip_->setObjectName(QStringLiteral("picHotbar"));
    hotbarStrip_->move((w.picGUI->width() - HotbarStrip::WIDTH) / 2, 302);
    // The outer hook is looked up at each call, so it may be set after construction; until then
    // the picture is a null pixmap.
    hotbarStrip_->itemPicture = [this](int item) {
        return itemPicture ? itemPicture(item) : QPixmap();
    };
    QObject::connect(hotbarStrip_, &HotbarStrip::used, hotbarStrip_,
                     [this](int slot) { UseHotbarSlot(slot); });
    QObject::connect(hotbarStrip_, &HotbarStrip::cleared, hotbarStrip_,
                     [this](int slot) { ClearHotbarSlot(slot); });
    // The arguments change order here: the panels pass kind, number, slot, while BindHotbarSlot
    // takes the slot first.
    panels_->BindHotbar = [this](Hotbar::Kind kind, int number, int slot) {
        BindHotbarSlot(slot, kind, number);
    };
    // Translates a screen position into the strip's own coordinates. A hidden strip answers -1, so
    // nothing can be dropped on it.
    panels_->HotbarCellAt = [this](QPoint global) {
        return hotbarStrip_->isVisible() ? HotbarStrip::CellAt(hotbarStrip_->mapFromGlobal(global))
                                         : -1;
    };

    picWorldMapButton = new PictureButton(w.picGUI);
    picWorldMapButton->setObjectName(QStringLiteral("picWorldMapButton"));
    picWorldMapButton->setToolTip(QStringLiteral("World Map"));
    // Taking the strip's x and width keeps the button aligned with it; the caption below is drawn
    // at the same size.
    picWorldMapButton->setGeometry(hotbarStrip_->x(), 362, HotbarStrip::WIDTH, 18);
    picWorldMapButton->setPixmap(
        CaptionFace(QSize(HotbarStrip::WIDTH, 18), QStringLiteral("World Map"), 11, false));
    QObject::connect(picWorldMapButton, &PictureButton::clicked, picWorldMapButton,
                     [this] { OpenWorldMap(); });
}

// Loads the bindings once per character name, so calling it before every use is cheap. With no
// local player or a blank name it changes nothing, and the last character's bindings stay in
// place.
void Game::SyncHotbarCharacter() {
    const QString name = state_.HasLocalPlayer() ? state_.LocalPlayer().Name.trimmed() : QString();
    if (name.isEmpty() || (hotbarLoaded_ && name == hotbarCharacter_))
        return;
    hotbarCharacter_ = name;
    hotbarLoaded_ = true;
    hotbar_.Parse(loadHotbar ? loadHotbar(name) : QString());
    hotbarStrip_->update();
}

// Nothing is written before a character's bindings have been loaded, since there would be no name
// to store them under. The strip is redrawn either way.
void Game::saveHotbarBindings() {
    if (hotbarLoaded_ && saveHotbar)
        saveHotbar(hotbarCharacter_, hotbar_.Serialize());
    hotbarStrip_->update();
}

void Game::BindHotbarSlot(int slot, Hotbar::Kind kind, int number) {
    // Must precede Bind: otherwise, after a change of character, the new binding would go into the
    // previous character's set and be saved under that name.
    SyncHotbarCharacter();
    if (hotbar_.Bind(slot, kind, number))
        saveHotbarBindings();
}

void Game::ClearHotbarSlot(int slot) {
    SyncHotbarCharacter();
    hotbar_.Unbind(slot);
    saveHotbarBindings();
}

void Game::UseHotbarSlot(int slot) {
    SyncHotbarCharacter();
    // Resolve turns the hotbar slot into the slot that the panels use, and 0 means there is
    // nothing to use. The kind then decides whether that number is an item slot or a spell slot.
    const int found = hotbar_.Resolve(state_, slot);
    if (found == 0)
        return;
    if (hotbar_.At(slot).kind == Hotbar::ITEM)
        panels_->UseItemSlot(found);
    else
        panels_->CastSpellSlot(found);
}

void Game::OnHotbarKey(int slot) {
    UseHotbarSlot(slot);
}

void Game::OpenWorldMap() {
    if (!cache_)
        return;
    // The window is created once and reused, so later calls only update, show and raise it.
    if (!worldMap_) {
        worldMap_ = std::make_unique<WorldMapWindow>(*cache_, window_.get());
        worldMap_->picWorldMap->tileColour = [this](int tileSet, int tile) {
            return tileColour ? tileColour(tileSet, tile) : qRgb(60, 110, 60);
        };
    }
    const PlayerRecord* me = state_.HasLocalPlayer() ? &state_.LocalPlayer() : nullptr;
    worldMap_->Follow(me ? me->Map : 0, me ? me->X : 0, me ? me->Y : 0, true);
    worldMap_->show();
    worldMap_->raise();
}

void Game::FollowWorldMap() {
    if (!worldMap_ || !worldMap_->isVisible() || !state_.HasLocalPlayer() || state_.MapPending)
        return;
    const PlayerRecord& me = state_.LocalPlayer();
    worldMap_->Follow(me.Map, me.X, me.Y);
}

QString Game::SaveScreenshot() {
    // An unset hook or an empty answer falls back to a Tolvar folder under the user's pictures.
    QString folder = screenshotFolder ? screenshotFolder() : QString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) +
                 QStringLiteral("/Tolvar");
    // The window as shown: at a scale above 1 the picture has its pixels.
    const QImage image = window_->grab().toImage();
    // The stamp is only precise to the second, so a second picture within it gets "-2", then "-3",
    // up to "-99". If even that name is taken, the exists test below reports failure instead of
    // overwriting the file. mkpath runs before save, which does not create folders.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder + QStringLiteral("/Tolvar-") + stamp + QStringLiteral(".png");
    for (int n = 2; QFileInfo::exists(path) && n < 100; ++n)
        path = folder + QStringLiteral("/Tolvar-%1-%2.png").arg(stamp).arg(n);
    if (!QDir().mkpath(folder) || QFileInfo::exists(path) || !image.save(path, "PNG")) {
        log_.AppendChat(QStringLiteral("Could not save the screenshot in ") +
                            QDir::toNativeSeparators(folder) + QLatin1Char('.'),
                        12);
        return {};
    }
    log_.AppendChat(QStringLiteral("Screenshot saved: ") + QDir::toNativeSeparators(path), 14);
    return path;
}

void Game::OnScreenshotKey() {
    SaveScreenshot();
}

// The panels and dialogs go before the window they hang on (members are
// destroyed in reverse order).
Game::~Game() = default;

// Null detaches the editor. The pointer is kept here and in the leave prompt without ownership, so
// detach before the editor is destroyed. Clearing the prompt first ensures that no earlier editor
// remains in it.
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

// Empties the text box only; HandleChatKey clears its own copy, ChatLineText, just before calling
// this.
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

// Searches the tile the player stands on, without needing the mouse.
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
    // The cursor is tracked first, so the editor works with the tile now under the mouse.
    movement_.TrackCursor(pos.x(), pos.y());
    if (editing_ && view_.EditorMode == EDITOR_MAP)
        editing_->EditorViewMoved(window_->ViewButtons());
}

void Game::OnViewPressed(QPoint pos, Qt::MouseButton button) {
    if (view_.EditorMode == EDITOR_MAP) {
        // The press itself names the tile, whatever the last move left.
        movement_.TrackCursor(pos.x(), pos.y());
        if (editing_)
            editing_->EditorViewPressed(button);
        // In map editing mode a press never becomes a tile search, even when no editor is
        // attached.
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

void Game::QuitGame() {
    // The request and the flag must both be set before the loop's next test, or it would end in
    // onShutdown instead of the menu. This call runs nested in the loop, so the menu appears only
    // after it has returned and the pass has finished. The quit message goes out before the link
    // is closed, because it needs the link.
    frameLoop_.RequestBackToMenu();
    state_.GameRunning = false;
    Call(frameLoop_.StopMusic);
    senders_.SendQuitGame();
    Call(closeLink);
}

} // namespace tolvar

#pragma once

#include "AlertQueue.h"
#include "CertificateTrust.h"
#include "ClientSettings.h"
#include "CommandLine.h"
#include "MenuFlow.h"
#include "MessageLog.h"

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "data/ViewState.h"
#include "net/Dispatcher.h"
#include "net/HandlerContext.h"
#include "net/HandlerHost.h"
#include "net/Link.h"
#include "net/Senders.h"

#include <QObject>

#include <functional>
#include <memory>

class QSettings;

namespace tolvar {

class Music;

class CharsWindow;
class CreditsWindow;
class DebugWindow;
class DeleteAccountWindow;
class Editors;
class Game;
class GameWindow;
class LoginWindow;
class MainMenuWindow;
class NewAccountWindow;
class NewCharWindow;
class Previews;
class QuickActionArt;
class Prompter;
class Renderer;
class StatusWindow;
class SurfaceStore;
class TextOverlay;

// The client put together: it owns the game state, the link, the packet
// dispatch, every window and the subsystems, and wires the hooks through
// which the lower layers reach the windows. Everything runs on the GUI
// thread; the game runs nested inside the join-game packet's dispatch.
class Client : public QObject, private HandlerHost, private LinkEvents {
    Q_OBJECT
public:
    // Ends the process; the program passes one that never returns, tests
    // one that records the call.
    using ExitProcess = std::function<void(int code)>;

    // clock: null for the system clock.
    Client(const ClientOptions& options, Prompter& prompter, QSettings& settings,
           ExitProcess exitProcess, Clock* clock = nullptr);
    ~Client() override;

    // The start-up sequence: status window, the menu windows, link, picture
    // counts, then the main menu. Returns; the event loop
    // drives everything after. An invalid server address ends here through
    // ShutdownClient.
    void StartClient();
    // Status text plus one yield; does not show the status window.
    void ShowStatus(const QString& text) override;
    void ConnectionStarting() override;
    // From the menus to the game window (the join-game packet).
    void EnterGame();
    // The one way the process ends: link, surfaces, windows, then the exit.
    // A second call (possible only where the exit hook returns) does nothing.
    void ShutdownClient();
    // Unloads every loaded window, in the order the window system lists them.
    void UnloadAllWindows();
    // Every request to the server from the menus.
    void RunMenuAction(int action) { menus().RunMenuAction(action); }

    // Parts, for whoever drives the client (tests, the program). Only the
    // status window exists from the start; the menus, the game, the editors
    // and the debug window are built when first asked for.
    GameState& state() { return state_; }
    ViewState& view() { return view_; }
    Link& link() { return link_; }
    Senders& senders() { return senders_; }
    HandlerHost& host() { return *this; }
    MenuFlow& menus();
    const MenuWindows& windows();
    StatusWindow& statusWindow() { return *status_; }
    DebugWindow& debugWindow();
    GameWindow& gameWindow();
    Game& game();
    Editors& editors();
    SurfaceStore& surfaces() { return *store_; }
    Previews& previews() { return *previews_; }
    Music& music() { return *music_; }
    MessageLog& messageLog() { return log_; }
    ClientSettings& settings() { return settings_; }
    const ClientOptions& options() const { return options_; }
    bool IsShutDown() const { return shutDown_; }
    const AlertQueue& alerts() const { return alerts_; }

    // The game ended because the link was lost: said in a message box, and
    // the process ends with LINK_LOST_EXIT_CODE instead of 0.
    inline static const QString LINK_LOST_MESSAGE =
        QStringLiteral("The connection to the server was lost.");
    static constexpr int LINK_LOST_EXIT_CODE = 1;

private:
    // Builds the menu windows and their flow unless built.
    void createMenus();
    void wireGame();
    void wireSurfaces();
    void MainMenuLoaded();
    void StartMenuMusic();
    // Before a handler opens a nested event loop (the frame loop, a message
    // box): dispatches the packets already received behind it from inside
    // that loop.
    void KeepReceiving();
    void BackToMenu();

    // What the packet handlers ask for.
    // The alert's message box; never more than one open (AlertQueue).
    void ShowAlert(const QString& text) override;
    void ShowCharacterList(const QStringList& lines) override;
    void ShowLoginAccepted() override;
    void ShowNewCharacterClasses() override;
    void EnterGameAndRun() override;
    void AppendChat(const QString& text, int colour) override;
    void RefreshInventoryList() override;
    void SetVitalCaption(int vital, const QString& caption) override;
    void RebuildMapPlayerList() override;
    void ClearHeldDirections() override;
    void ResetDoorStates() override;
    void PlaceMapNameCaption() override;
    void SetTradeButtonVisible(bool visible) override;
    void PrecomputeTileRects() override;
    void LoadTileSet(int tileSet) override;
    void StopMusic() override;
    void PlayMusic(const QString& file) override;
    void CloseMapEditor() override;
    int CurrentEditorMode() const override;
    void ShowEditorIndex(int editorMode, const QString& caption, const QStringList& lines) override;
    void RefreshEditorIndex(const QStringList& lines) override;
    void OpenContentEditor(int editorMode) override;
    void OpenMapEditor() override;
    void ShowTrade(int shop, bool showFixItem, const QStringList& lines) override;
    void RefreshSpellList(const QStringList& lines) override;
    void AppendDebugLine(const QString& line) override;
    void GameEndedForGood();

    ClientOptions options_;
    Prompter& prompter_;
    ClientSettings settings_;
    ExitProcess exitProcess_;
    std::unique_ptr<SystemClock> systemClock_;
    Clock& clock_;

    GameState state_;
    ViewState view_;
    MapCache cache_;
    Link link_;
    CertificateTrust trust_;
    Senders senders_;
    HandlerContext context_;
    Dispatcher dispatcher_;
    MessageLog log_;

    std::unique_ptr<SurfaceStore> store_;
    std::unique_ptr<TextOverlay> text_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Previews> previews_;
    std::unique_ptr<QuickActionArt> quickArt_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Editors> editors_;
    std::unique_ptr<Music> music_;

    std::unique_ptr<StatusWindow> status_;
    std::unique_ptr<MainMenuWindow> mainMenu_;
    std::unique_ptr<LoginWindow> login_;
    std::unique_ptr<NewAccountWindow> newAccount_;
    std::unique_ptr<DeleteAccountWindow> deleteAccount_;
    std::unique_ptr<CreditsWindow> credits_;
    std::unique_ptr<CharsWindow> chars_;
    std::unique_ptr<NewCharWindow> newChar_;
    std::unique_ptr<DebugWindow> debug_;
    MenuWindows windows_;
    std::unique_ptr<MenuFlow> menus_;

    AlertQueue alerts_;
    bool shutDown_ = false;
    bool fatalShown_ = false;
    int exitCode_ = 0;
};

} // namespace tolvar

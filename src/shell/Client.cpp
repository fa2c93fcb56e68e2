#include "Client.h"

#include "AssetPaths.h"
#include "DebugWindow.h"
#include "MenuScreens.h"
#include "QuickActionArt.h"
#include "StatusWindow.h"
#include "audio/Music.h"
#include "data/Ports.h"
#include "editors/Editors.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/dialogs/GameDialogs.h"
#include "game/panels/Panels.h"
#include "render/GameView.h"
#include "render/Previews.h"
#include "render/Renderer.h"
#include "render/SurfaceStore.h"
#include "render/TextOverlay.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTextEdit>

namespace tolvar {

namespace {
Clock& PickClock(Clock* injected, std::unique_ptr<SystemClock>& own) {
    if (injected)
        return *injected;
    own = std::make_unique<SystemClock>();
    return *own;
}

// The window icon, its key colour (the top-left pixel) transparent.
void UseWindowIcon(const QString& dataDir) {
    const QString iconFile = FindDataFile(dataDir, ICON_PICTURE);
    QPixmap icon;
    if (QFileInfo(iconFile).isFile() && icon.load(iconFile)) {
        const QColor key = icon.toImage().pixelColor(0, 0);
        icon.setMask(icon.createMaskFromColor(key));
        QApplication::setWindowIcon(QIcon(icon));
    }
}
} // namespace

Client::Client(const ClientOptions& options, Prompter& prompter, QSettings& settings,
               ExitProcess exitProcess, Clock* clock)
    : options_(options), prompter_(prompter), settings_(settings),
      exitProcess_(std::move(exitProcess)), clock_(PickClock(clock, systemClock_)),
      cache_(options.CacheDir, MapCache::WriteBehind), link_(clock_, *this, dispatcher_),
      trust_(settings_, prompter_, [this](const QString& line) { AppendDebugLine(line); }),
      senders_(link_, state_), context_{state_, *this, senders_, cache_, clock_},
      dispatcher_(context_) {
    link_.SetTrust(&trust_);
    store_ = std::make_unique<SurfaceStore>(options_.DataDir, clock_);
    text_ = std::make_unique<TextOverlay>();
    renderer_ = std::make_unique<Renderer>(state_, view_, *store_, *text_, clock_);
    previews_ = std::make_unique<Previews>(state_, *store_);
    music_ = std::make_unique<Music>(
        FindDataFile(options_.DataDir, QStringLiteral("music")), prompter_, state_.CurrentMusicFile,
        [this](const QString& text, int colour) { store_->ShowStaffError(text, colour); });
    music_->SetSettings(&settings);
    wireSurfaces();
    // Only the first window is built before it shows; the menu windows and
    // the window icon follow it in StartClient, the game, the editors and the
    // debug window come when first needed (each widget tree costs its fonts,
    // pictures and styling).
    status_ = std::make_unique<StatusWindow>(options_.DataDir);
}

Client::~Client() = default;

GameWindow& Client::gameWindow() {
    return game().window();
}

Game& Client::game() {
    if (game_)
        return *game_;
    game_ = std::make_unique<Game>(state_, view_, clock_, senders_, log_);
    GameWindow& w = game_->window();
    log_.AttachChatBox(w.txtChat);
    const QString& dir = options_.DataDir;
    w.UseInterfacePictures(FindDataFile(dir, PANEL_PICTURE),
                           {FindDataFile(dir, QStringLiteral("gfx/interface/button_inventory.bmp")),
                            FindDataFile(dir, QStringLiteral("gfx/interface/button_spells.bmp")),
                            FindDataFile(dir, QStringLiteral("gfx/interface/button_stats.bmp")),
                            FindDataFile(dir, QStringLiteral("gfx/interface/button_train.bmp")),
                            FindDataFile(dir, QStringLiteral("gfx/interface/button_trade.bmp")),
                            FindDataFile(dir, QStringLiteral("gfx/interface/button_quit.bmp"))});
    w.UseEmptySlotPicture(FindDataFile(dir, QStringLiteral("gfx/interface/slot_empty.bmp")));
    w.picScreen->setFixedSize(VIEW_WIDTH, VIEW_HEIGHT);
    // Hidden with its caption and lblName set until EnterGame.
    w.hide();
    wireGame();
    return *game_;
}

Editors& Client::editors() {
    if (!editors_) {
        editors_ =
            std::make_unique<Editors>(state_, view_, senders_, cache_, game(), *store_, prompter_);
        // The editors open their windows from inside a packet handler: the
        // packets behind it go on being handled from inside those windows.
        editors_->beforeModal = [this] { KeepReceiving(); };
    }
    return *editors_;
}

DebugWindow& Client::debugWindow() {
    if (!debug_)
        debug_ = std::make_unique<DebugWindow>();
    return *debug_;
}

MenuFlow& Client::menus() {
    createMenus();
    return *menus_;
}

const MenuWindows& Client::windows() {
    createMenus();
    return windows_;
}

void Client::createMenus() {
    if (menus_)
        return;
    const QString& dir = options_.DataDir;
    mainMenu_ = std::make_unique<MainMenuWindow>(dir);
    login_ = std::make_unique<LoginWindow>(dir);
    newAccount_ = std::make_unique<NewAccountWindow>(dir);
    deleteAccount_ = std::make_unique<DeleteAccountWindow>(dir);
    credits_ = std::make_unique<CreditsWindow>(dir, settings_.Credits());
    chars_ = std::make_unique<CharsWindow>(dir);
    newChar_ = std::make_unique<NewCharWindow>(dir);
    windows_ = MenuWindows{status_.get(),        mainMenu_.get(), login_.get(), newAccount_.get(),
                           deleteAccount_.get(), credits_.get(),  chars_.get(), newChar_.get()};

    mainMenu_->onLoad = [this] { MainMenuLoaded(); };
    // The command line's name wins over the remembered one for this run.
    login_->rememberedName = [this] {
        return options_.User.isEmpty() ? settings_.LastLoginName() : options_.User;
    };
    menus_ =
        std::make_unique<MenuFlow>(windows_, state_, link_, senders_, prompter_, settings_, this);
    menus_->shutdownClient = [this] { ShutdownClient(); };
    menus_->audioSettingsChanged = [this](bool driverChanged) {
        music_->SetVolume(settings_.MusicVolume());
        music_->SetMusicOn(settings_.MusicOn());
        // The dialog opens over the main menu: its piece starts on the new device.
        if (driverChanged)
            StartMenuMusic();
    };
}

void Client::wireGame() {
    FrameLoop& loop = game_->frameLoop();
    loop.isLinkConnected = [this] { return link_.IsLinkConnected(); };
    loop.drawFrame = [this] {
        renderer_->Render_Graphics();
        game_->FollowWorldMap();
    };
    loop.releaseIdleSurfaces = [this] { store_->ReleaseIdleSurfaces(); };
    loop.LoadTileSet = [this](int tileSet) { store_->LoadTileSet(tileSet); };
    loop.onBackToMenu = [this] { BackToMenu(); };
    loop.onShutdown = [this] { GameEndedForGood(); };
    loop.StopMusic = [this] { music_->StopMusic(); };
    loop.PlayMusic = [this](const QString& file) { music_->PlayMusic(file); };
    game_->closeLink = [this] { link_.CloseLink(); };

    GameDialogs& dialogs = game_->dialogs();
    dialogs.prompter = &prompter_;
    const QString background = FindDataFile(options_.DataDir, MENU_PICTURE);
    dialogs.backgroundFile = QFileInfo(background).isFile() ? background : QString();
    dialogs.keepReceiving = [this] { KeepReceiving(); };
    game_->panels().ShowInventoryItemPicture = [this](int itemNum, PictureBox& box) {
        previews_->ShowInventoryItemPicture(itemNum, box);
    };

    // The hotbar, the world map and the screenshot key.
    quickArt_ = std::make_unique<QuickActionArt>(state_, *store_);
    game_->itemPicture = [this](int item) { return quickArt_->ItemPicture(item); };
    game_->tileColour = [this](int tileSet, int tile) {
        return quickArt_->TileColour(tileSet, tile);
    };
    game_->SetMapCache(&cache_);
    game_->loadHotbar = [this](const QString& character) {
        return settings_.HotbarBindings(settings_.CurrentServerEntry(), character);
    };
    game_->saveHotbar = [this](const QString& character, const QString& bindings) {
        settings_.SetHotbarBindings(settings_.CurrentServerEntry(), character, bindings);
    };

    GameView* view = game_->window().picScreen;
    renderer_->present = [view](const QImage& frame) { view->ShowFrame(frame); };
}

void Client::wireSurfaces() {
    store_->chatLog = &log_;
    store_->staffInGame = [this] {
        return state_.GameRunning && state_.HasLocalPlayer() && state_.LocalPlayer().Access > 3;
    };
    store_->fatal = [this](const QString& message) {
        // Packets go on being handled under the box, and each could ask for
        // the same missing file again: one box, then the client ends.
        if (fatalShown_ || shutDown_)
            return;
        fatalShown_ = true;
        prompter_.Inform(message, ApplicationTitle());
        ShutdownClient();
    };
}

void Client::ConnectionStarting() {
    state_.Ext.ClearConnection();
}

void Client::ShowStatus(const QString& text) {
    // Its yield must not handle the packets behind the one that set it.
    const Link::ReceiveHold hold(link_);
    status_->ShowStatus(text);
}

void Client::StartClient() {
    status_->ShowWindow();
    ShowStatus(QStringLiteral("Loading..."));
    if (shutDown_)
        return;
    // Set for every window, the status window's too, once it shows.
    UseWindowIcon(options_.DataDir);
    // The menu windows are built once the first window shows.
    createMenus();
    state_.MapPending = true;
    // The chat line knows the global admin prefix itself. Qt seeds its
    // random generator on its own. The overlay font is made by the first
    // text drawn in the game, not before the first window.

    ShowStatus(QStringLiteral("Initializing TCP settings..."));
    if (shutDown_)
        return;
    for (const QString& note : settings_.CheckValues())
        debugWindow().AppendDebugLine(note);
    const ServerEntry server =
        options_.UseSavedServer
            ? settings_.CurrentServerEntry()
            : ServerEntry{{}, options_.ServerHost, options_.ServerPort, options_.ServerSecure};
    if (!link_.InitLink(server.Host, server.Port, server.Secure)) {
        prompter_.Inform(server.Host + QStringLiteral(" does not appear as a valid IP address!"),
                         ApplicationTitle());
        ShutdownClient();
        return;
    }
    // The map cache folder is made when missing; without it every map would
    // be asked for again and never kept.
    QDir().mkpath(QDir(options_.CacheDir).filePath(QStringLiteral("maps")));

    ShowStatus(QStringLiteral("Initializing DirectX..."));
    if (shutDown_)
        return;
    store_->CountTileSets();
    store_->CountSprites();
    store_->CountSpellPics();
    store_->CountItemPics();

    mainMenu_->ShowWindow();
    if (shutDown_)
        return;
    status_->HideWindow();

    if (options_.Character >= 1)
        menus_->SetAutoCharacter(options_.Character);
    if (options_.AutoLogin())
        menus_->StartAutoLogin(options_.User, options_.Password);
}

// The main menu's load event: every time it is loaded, at start-up and on
// each return from the game.
void Client::MainMenuLoaded() {
    mainMenu_->show();
    QCoreApplication::processEvents();
    if (shutDown_)
        return;
    if (!store_->InitDirectDraw()) {
        prompter_.Inform(QStringLiteral("Error Initializing DirectX7 - DirectDraw."),
                         ApplicationTitle());
        ShutdownClient();
        return;
    }
    music_->SetVolume(settings_.MusicVolume());
    music_->SetMusicOn(settings_.MusicOn());
    StartMenuMusic();
}

void Client::StartMenuMusic() {
    music_->InitMusic();
    music_->InitSound();
    music_->PlayMusic(QStringLiteral("main.mid"));
}

void Client::EnterGame() {
    const MenuWindows& menuWindows = windows();
    menuWindows.mainMenu->Unload();
    menuWindows.login->Unload();
    menuWindows.newAccount->Unload();
    menuWindows.deleteAccount->Unload();
    status_->HideWindow();
    GameWindow& w = gameWindow();
    w.show();
    w.activateWindow();
    w.FocusChatLine();
}

void Client::EnterGameAndRun() {
    EnterGame();
    // The packets that came in the same read as the join-game packet are
    // still in the buffer, and the socket will not signal them again: queue
    // their dispatch, so that it runs inside the loop's first yield.
    KeepReceiving();
    game().frameLoop().RunFrameLoop();
}

void Client::KeepReceiving() {
    QMetaObject::invokeMethod(&link_, &Link::ReceiveLinkData, Qt::QueuedConnection);
}

void Client::ShowAlert(const QString& text) {
    if (!alerts_.Admit(text))
        return;
    QString next = text;
    do {
        // The message box waits for the user; what follows the alert keeps
        // being handled meanwhile.
        KeepReceiving();
        menus().ShowAlert(next);
    } while (alerts_.TakeNext(next));
}

void Client::ShowCharacterList(const QStringList& lines) {
    menus().ShowCharacterList(lines);
}

void Client::ShowLoginAccepted() {
    menus().ShowLoginAccepted();
}

void Client::ShowNewCharacterClasses() {
    menus().ShowNewCharacterClasses();
}

void Client::AppendChat(const QString& text, int colour) {
    game(); // the log is the game window's chat box
    log_.AppendChat(text, colour);
}

void Client::AppendDebugLine(const QString& line) {
    debugWindow().AppendDebugLine(line);
}

void Client::RefreshInventoryList() {
    game().panels().RefreshInventoryList();
}

void Client::SetVitalCaption(int vital, const QString& caption) {
    game().window().SetVitalCaption(vital, caption);
}

void Client::RebuildMapPlayerList() {
    game().frameLoop().RebuildMapPlayerList();
    // The local player's data names the character whose hotbar this is.
    game().SyncHotbarCharacter();
}

void Client::ClearHeldDirections() {
    game().input().ClearHeldDirections();
}

void Client::ResetDoorStates() {
    game().frameLoop().ResetDoorStates();
}

void Client::PlaceMapNameCaption() {
    game().frameLoop().PlaceMapNameCaption();
}

void Client::SetTradeButtonVisible(bool visible) {
    game().window().SetTradeButtonVisible(visible);
}

void Client::PrecomputeTileRects() {
    game().frameLoop().PrecomputeTileRects();
}

void Client::LoadTileSet(int tileSet) {
    store_->LoadTileSet(tileSet);
}

void Client::StopMusic() {
    music_->StopMusic();
}

void Client::PlayMusic(const QString& file) {
    music_->PlayMusic(file);
}

void Client::CloseMapEditor() {
    // Never built, so never open.
    if (editors_)
        editors().CloseMapEditor();
}

int Client::CurrentEditorMode() const {
    return view_.EditorMode;
}

void Client::ShowEditorIndex(int editorMode, const QString& caption, const QStringList& lines) {
    editors().ShowEditorIndex(editorMode, caption, lines);
}

void Client::RefreshEditorIndex(const QStringList& lines) {
    editors().RefreshEditorIndex(lines);
}

void Client::OpenContentEditor(int editorMode) {
    editors().OpenContentEditor(editorMode);
}

void Client::OpenMapEditor() {
    editors().OpenMapEditor();
}

void Client::ShowTrade(int shop, bool showFixItem, const QStringList& lines) {
    game().dialogs().ShowTrade(shop, showFixItem, lines);
}

void Client::RefreshSpellList(const QStringList& lines) {
    game().panels().RefreshSpellList(lines);
}

void Client::BackToMenu() {
    GameWindow& w = game_->window();
    w.hide();
    w.ClearChat();
    windows().mainMenu->ShowWindow();
}

void Client::GameEndedForGood() {
    // A closed game window leaves the link up; only a lost one is news.
    const bool linkLost = !link_.IsLinkConnected();
    game_->window().hide();
    if (linkLost) {
        prompter_.Inform(LINK_LOST_MESSAGE, ApplicationTitle());
        exitCode_ = LINK_LOST_EXIT_CODE;
    }
    status_->ShowWindow();
    ShowStatus(QStringLiteral("Destroying game data..."));
    ShutdownClient();
}

void Client::ShutdownClient() {
    if (shutDown_)
        return;
    shutDown_ = true;
    state_.GameRunning = false;
    link_.CloseLink();
    music_->ReleaseMusic();
    store_->ReleaseAllSurfaces();
    UnloadAllWindows();
    settings_.Sync();
    cache_.Flush(); // the map saves still queued: the exit below skips destructors
    if (exitProcess_)
        exitProcess_(exitCode_);
}

void Client::UnloadAllWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* shellWindow = qobject_cast<ShellWindow*>(w))
            shellWindow->Unload();
        else
            w->hide();
    }
}

} // namespace tolvar

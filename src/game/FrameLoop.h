#pragma once

#include "data/Records.h"

#include <QString>

#include <functional>

class QTimer;

namespace tolvar {

struct GameState;
struct ViewState;
class Clock;
class Keyboard;
class Movement;

// The game's frame loop and the per-map state it runs on.
//
// RunFrameLoop runs inside the join-game handler and does not return until
// the game ends; packets, key events and button clicks all run nested in it,
// whenever it lets the event loop process events between passes.
class FrameLoop {
public:
    FrameLoop(GameState& state, ViewState& view, Clock& clock, Keyboard& keyboard,
              Movement& movement);
    ~FrameLoop();

    // Collaborators set by the composition root. An unset hook does nothing
    // (isLinkConnected unset counts as connected).
    std::function<bool()> isLinkConnected;
    std::function<void()> drawFrame;           // Renderer::Render_Graphics
    std::function<void()> releaseIdleSurfaces; // ReleaseIfIdle on sprites, spells, items
    // The end of the loop. onBackToMenu: hide the game window, clear the chat
    // box and line, show the main menu. onShutdown: hide the game window,
    // show "Destroying game data..." and shut the client down.
    std::function<void()> onBackToMenu;
    std::function<void()> onShutdown;
    // Map presentation (ApplyMapSettings).
    std::function<void()> StopMusic;
    std::function<void(const QString& file)> PlayMusic;
    std::function<void(int tileSet)> LoadTileSet;
    std::function<void(bool visible)> SetTradeButtonVisible;
    // Waits until the clock reaches the deadline while events are processed.
    // Unset: a precise single-shot timer and processEvents(WaitForMoreEvents),
    // which does not spin. Tests with a manual clock set their own.
    std::function<void(Tick deadline)> waitUntil;
    // Lets the event loop process pending events once. Unset: processEvents.
    std::function<void()> processEvents;

    // Runs passes while GameRunning, then the end of the loop. A call made
    // while the loop already runs (a second join-game packet) returns at once.
    void RunFrameLoop();
    bool IsRunning() const { return running_; }
    // The quit button: once GameRunning is false, the loop ends at the main
    // menu instead of shutting the client down.
    void RequestBackToMenu() { backToMenuRequested_ = true; }
    bool BackToMenuRequested() const { return backToMenuRequested_; }

    // Players on the local player's map, in slot order.
    void RebuildMapPlayerList();
    // Music, NPC count, name caption, trade button, tile rectangles, tile sheet.
    void ApplyMapSettings();
    void PlaceMapNameCaption();
    void ResetDoorStates();
    void PrecomputeTileRects();

    static constexpr int INPUT_PASS_MS = 25;
    static constexpr int STEP_TICK_MS = 30;
    static constexpr int TILE_ANIM_MS = 250;
    static constexpr int SURFACE_CHECK_MS = 10000;
    static constexpr int FPS_SAMPLE_MS = 1000;

private:
    // Due times of one run of the loop; every one starts at 0.
    struct DueTimes {
        Tick NextInputTick = 0;
        Tick NextStepTick = 0;
        Tick NextSurfaceCheckTick = 0;
        Tick NextFpsTick = 0;
        std::int32_t FrameCount = 0;
        Tick PaceDeadline = 0;
        bool Paced = false;
    };
    void runPass(DueTimes& due);
    void defaultWaitUntil(Tick deadline);
    void yieldOnce();

    GameState& state_;
    ViewState& view_;
    Clock& clock_;
    Keyboard& keyboard_;
    Movement& movement_;
    QTimer* wakeTimer_ = nullptr;
    bool running_ = false;
    bool backToMenuRequested_ = false;
};

// The number of leading non-zero NPC numbers of the current map.
int CountMapNpcs(const GameState& state);

} // namespace tolvar

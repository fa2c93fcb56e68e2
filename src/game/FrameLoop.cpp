#include "FrameLoop.h"

#include "Keyboard.h"
#include "Movement.h"
#include "data/Clock.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "net/HandlerHost.h"
#include "net/Link.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tolvar {

int CountMapNpcs(const GameState& state) {
    int count = 0;
    while (count < MAX_MAP_NPCS && state.Map.Npc[count + 1] != 0)
        ++count;
    return count;
}

FrameLoop::FrameLoop(GameState& state, ViewState& view, Clock& clock, Keyboard& keyboard,
                     Movement& movement)
    : state_(state), view_(view), clock_(clock), keyboard_(keyboard), movement_(movement) {}

FrameLoop::~FrameLoop() {
    delete wakeTimer_;
}

void FrameLoop::RunFrameLoop() {
    // A second join-game packet while the game runs would otherwise start a
    // loop inside the loop, and the outer one would end the game a second
    // time once the inner one has finished.
    if (running_)
        return;
    running_ = true;

    // Fresh due times for every game; all of them are due on the first pass.
    // They start just before the first tick rather than at 0, so that the
    // first pass fires whatever the counter reads, even past its sign change.
    DueTimes due;
    const Tick start = clock_.Now() - 1;
    due.NextInputTick = due.NextStepTick = due.NextSurfaceCheckTick = due.NextFpsTick = start;
    view_.MapAnimTick = start;

    while (state_.GameRunning)
        runPass(due);

    running_ = false;

    if (backToMenuRequested_) {
        backToMenuRequested_ = false;
        Call(onBackToMenu);
        state_.MapPending = true;
    } else {
        Call(onShutdown);
    }
}

void FrameLoop::runPass(DueTimes& due) {
    const Tick tick = clock_.Now();

    if (TickReached(tick, due.NextInputTick)) {
        // The rest of the pass still runs; the loop ends at its next test.
        state_.GameRunning = isLinkConnected ? isLinkConnected() : true;
        keyboard_.PollGameKeys();
        if (state_.MovementEnabled) {
            movement_.TryStartStep();
            movement_.TryAttack();
        }
        if (TickReached(tick, view_.MapAnimTick)) {
            view_.MapAnimPhase = !view_.MapAnimPhase;
            view_.MapAnimTick = tick + TILE_ANIM_MS;
        }
        due.NextInputTick = tick + INPUT_PASS_MS;
    }

    if (TickReached(tick, due.NextStepTick)) {
        for (int i = 1; i <= state_.MapPlayerCount && i <= MAX_PLAYERS; ++i) {
            const int slot = state_.MapPlayerList[i];
            if (Table<PlayerRecord, MAX_PLAYERS>::inRange(slot) &&
                state_.Player[slot].MoveState != MOVE_NONE)
                movement_.AdvancePlayerStep(slot);
        }
        for (int i = 1; i <= state_.MapNpcCount && i <= MAX_MAP_NPCS; ++i) {
            if (state_.Map.Npc[i] != 0 && state_.MapNpc[i].MoveState != MOVE_NONE)
                movement_.AdvanceNpcStep(i);
        }
        due.NextStepTick = tick + STEP_TICK_MS;
    }

    if (TickReached(tick, due.NextSurfaceCheckTick)) {
        Call(releaseIdleSurfaces);
        due.NextSurfaceCheckTick = tick + SURFACE_CHECK_MS;
    }

    Call(drawFrame);

    // Passes are paced from a running deadline rather than from each pass's
    // own tick, which would let every pass overrun a little and drift below
    // 40 a second. After a stall (a modal dialog) pacing starts afresh.
    if (!due.Paced || TicksBetween(due.PaceDeadline, tick) >= INPUT_PASS_MS) {
        due.PaceDeadline = tick + INPUT_PASS_MS;
        due.Paced = true;
    } else {
        due.PaceDeadline += INPUT_PASS_MS;
    }
    if (waitUntil)
        waitUntil(due.PaceDeadline);
    else
        defaultWaitUntil(due.PaceDeadline);

    if (TickReached(tick, due.NextFpsTick)) {
        view_.FramesPerSecond = due.FrameCount;
        due.NextFpsTick = tick + FPS_SAMPLE_MS;
        due.FrameCount = 0;
    } else {
        ++due.FrameCount;
    }

    yieldOnce();
}

void FrameLoop::defaultWaitUntil(Tick deadline) {
    // A precise single-shot timer wakes the event loop at the deadline;
    // in between it sleeps in WaitForMoreEvents, handling whatever arrives.
    if (!wakeTimer_) {
        wakeTimer_ = new QTimer();
        wakeTimer_->setSingleShot(true);
        wakeTimer_->setTimerType(Qt::PreciseTimer);
    }
    for (;;) {
        const std::int32_t left = TicksBetween(clock_.Now(), deadline);
        if (left <= 0 || !state_.GameRunning)
            break;
        wakeTimer_->start(left);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    wakeTimer_->stop();
}

void FrameLoop::yieldOnce() {
    if (processEvents)
        processEvents();
    else
        QCoreApplication::processEvents();
    // deleteLater() from code inside the loop would otherwise wait until the
    // loop ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FrameLoop::RebuildMapPlayerList() {
    state_.MapPlayerList.fill(0);
    state_.MapPlayerCount = 0;
    if (!state_.HasLocalPlayer())
        return;
    const int map = state_.LocalPlayer().Map;
    const int high = std::min<int>(state_.PlayerHighIndex, MAX_PLAYERS);
    for (int i = 1; i <= high; ++i) {
        if (IsPlayerPresent(state_, i) && state_.Player[i].Map == map)
            state_.MapPlayerList[++state_.MapPlayerCount] = i;
    }
}

void FrameLoop::ApplyMapSettings() {
    const QString musicFile = QString::number(state_.Map.Music) + QStringLiteral(".mid");
    state_.MapNpcCount = CountMapNpcs(state_);
    if (state_.Map.Music != 0) {
        if (musicFile != state_.CurrentMusicFile) {
            Call(StopMusic);
            Call(PlayMusic, musicFile);
            state_.CurrentMusicFile = musicFile;
        }
    } else {
        Call(StopMusic);
        state_.CurrentMusicFile = QStringLiteral("0");
    }
    PlaceMapNameCaption();
    Call(SetTradeButtonVisible, state_.Map.Shop != 0);
    PrecomputeTileRects();
    Call(LoadTileSet, static_cast<int>(state_.Map.TileSet));
}

void FrameLoop::PlaceMapNameCaption() {
    const QString name = state_.Map.Name.trimmed();
    // Centred over the 512-pixel view for 8-pixel characters.
    view_.MapNameX = static_cast<float>(256 - (name.size() / 2) * 8);
    view_.MapNameY = 1;
    view_.MapNameColour = state_.Map.Moral == MAP_MORAL_NONE ? 12 : 15;
}

void FrameLoop::ResetDoorStates() {
    state_.DoorState.fill(0);
}

void FrameLoop::PrecomputeTileRects() {
    auto source = [](int n) {
        // A tile sheet is seven tiles wide; tile 0 is its top-left tile.
        TileRect r;
        r.Left = (n % 7) * TILE_SIZE;
        r.Top = (n / 7) * TILE_SIZE;
        r.Right = r.Left + TILE_SIZE;
        r.Bottom = r.Top + TILE_SIZE;
        return r;
    };
    for (int y = 0; y <= MAX_MAPY; ++y) {
        for (int x = 0; x <= MAX_MAPX; ++x) {
            const TileRecord& t = state_.Map.Tile(x, y);
            TileRectEntry& e = view_.TileRectCache[static_cast<std::size_t>(x + y * MAP_WIDTH)];
            e.DestX = x * TILE_SIZE;
            e.DestY = y * TILE_SIZE;
            e.Ground = source(t.Ground);
            e.Mask = source(t.Mask);
            e.Anim = source(t.Anim);
            e.Fringe = source(t.Fringe);
        }
    }
}

} // namespace tolvar

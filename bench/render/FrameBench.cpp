// The worst frame the game can ask for, timed against a plain memcpy of the
// 512 x 384 x 4-byte back buffer. Goal: a frame in at most 10 memcpys.
//
//   bench-frame [--benchmark_repetitions=N]
//
// Prints the median of each and their ratio at the end.

#include "data/Enums.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "render/Renderer.h"
#include "render/SurfaceStore.h"
#include "render/TextOverlay.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <map>
#include <vector>

namespace {

using namespace tolvar;

const QRgb kKey = qRgb(255, 0, 255);

void Save(const QString& dir, const QString& relative, const QImage& image) {
    const QString path = dir + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    image.save(path, "BMP");
}

// Fills a sheet of 32 x 32 cells, numbered row by row from seed, with a hue derived from each
// number. A cell normally keeps a 4-pixel border in the key colour around its 24 x 24 square. Only
// the first three cells of the seed 0 sheet are solid, and those are the ones the ground layer
// uses.
QImage Sheet(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter p(&image);
    for (int y = 0; y < h; y += 32)
        for (int x = 0; x < w; x += 32) {
            const int n = (y / 32) * (w / 32) + x / 32 + seed;
            if ((y == 0 && x < 96 && seed == 0))
                p.fillRect(x, y, 32, 32, QColor::fromHsv(n * 37 % 360, 150, 180));
            else
                p.fillRect(x + 4, y + 4, 24, 24, QColor::fromHsv(n * 53 % 360, 220, 230));
        }
    p.end();
    // The solid first cell of the seed 0 sheet has painted over this corner, so the key colour is
    // put back; on the other sheets it is already there.
    image.setPixel(0, 0, kKey);
    return image;
}

// Counts blit and frame errors: a benchmark of a frame that fails is void.
struct CountingChat : ChatLog {
    void AppendChat(const QString& text, int) override {
        ++lines;
        last = text;
    }
    int lines = 0;
    QString last;
};

struct World {
    QTemporaryDir dir;
    CountingChat chat;
    // Nothing here advances this clock, so the spell frames due 100000 later never come due,
    // however many frames are timed.
    ManualClock clock{1000000};
    GameState state;
    ViewState view;
    SurfaceStore store{dir.path(), clock};
    TextOverlay text;
    Renderer renderer{state, view, store, text, clock};
    QImage shown;

    World() {
        const QString d = dir.path();
        Save(d, QStringLiteral("gfx/tiles1.bmp"), Sheet(224, 224, 0));
        for (int s = 1; s <= 4; ++s)
            Save(d, QStringLiteral("gfx/sprites/%1.bmp").arg(s), Sheet(384, 32, s * 5));
        for (int i = 1; i <= 4; ++i)
            Save(d, QStringLiteral("gfx/Items/%1.bmp").arg(i), Sheet(32, 32, i * 3));
        Save(d, QStringLiteral("gfx/Spells/1.bmp"), Sheet(32 * 6, 32, 9));

        store.chatLog = &chat;
        store.staffInGame = [] { return true; };
        text.CreateTextFont();
        store.CountTileSets();
        store.CountSprites();
        store.CountSpellPics();
        store.CountItemPics();
        store.InitDirectDraw();
        store.LoadTileSet(1);
        // The game view holds the previous frame, so each frame's first
        // blit has to copy the back buffer away first, as in the game.
        renderer.present = [this](const QImage& frame) { shown = frame; };

        state.GameRunning = true;
        state.LocalPlayerIndex = 1;
        state.Map.Name.set(QStringLiteral("The Worst Case Map"));
        for (int x = 0; x <= MAX_MAPX; ++x)
            for (int y = 0; y <= MAX_MAPY; ++y) {
                TileRecord& t = state.Map.Tile(x, y);
                t.Ground = static_cast<std::int16_t>((x + y) % 3);
                t.Mask = static_cast<std::int16_t>(7 + (x * y) % 14);
                t.Anim = 0;
                t.Fringe = static_cast<std::int16_t>(21 + (x + 2 * y) % 28);
            }
        auto rect = [](int n) {
            return TileRect{(n % 7) * 32, (n / 7) * 32, (n % 7) * 32 + 32, (n / 7) * 32 + 32};
        };
        for (int x = 0; x <= MAX_MAPX; ++x)
            for (int y = 0; y <= MAX_MAPY; ++y) {
                const TileRecord& t = state.Map.Tile(x, y);
                TileRectEntry& e = view.TileRectCache[static_cast<std::size_t>(x + y * 16)];
                e = TileRectEntry{x * 32,       y * 32,       rect(t.Ground),
                                  rect(t.Mask), rect(t.Anim), rect(t.Fringe)};
            }
        view.MapNameX = static_cast<float>(256 - (18 / 2) * 8);
        view.MapNameY = 1;
        view.MapNameColour = 15;
        view.ShowFrameRate = true;
        view.FramesPerSecond = 40;
        view.ShowCoordinates = true;

        for (int i = 1; i <= MAX_ITEMS; ++i)
            state.Item[i].Pic = static_cast<std::int16_t>(1 + i % 4);
        for (int i = 1; i <= MAX_MAP_ITEMS; ++i)
            state.MapItem[i] =
                MapItemRecord{static_cast<std::uint8_t>(i), 1, 0, static_cast<std::uint8_t>(i % 16),
                              static_cast<std::uint8_t>(i / 16 + 2)};
        state.Spell[1].Pic = 1;
        for (int i = 1; i <= MAX_PLAYERS; ++i) {
            PlayerRecord& p = state.Player[i];
            p.Name.set(QStringLiteral("Player%1xy").arg(i));
            p.Access = static_cast<std::uint8_t>(i % 5);
            p.PK = i % 11 == 0 ? 1 : 0;
            p.Sprite = static_cast<std::int16_t>(1 + i % 4);
            p.Map = 1;
            p.X = static_cast<std::uint8_t>(i % 16);
            p.Y = static_cast<std::uint8_t>(1 + (i / 16) * 2);
            p.Dir = static_cast<std::uint8_t>(i % 4);
            p.StepOffsetX = static_cast<std::int16_t>(p.Dir == DIR_LEFT ? 12 : 0);
            state.MapPlayerList[i] = i;
        }
        state.MapPlayerCount = MAX_PLAYERS;
        state.PlayerHighIndex = MAX_PLAYERS;
        // Ten spell animations that keep playing: their next frame is never due.
        for (int i = 1; i <= 10; ++i)
            state.Player[i * 7].SpellAnim[1] = SpellAnimSlot{1, clock.Now() + 100000, i % 6};
        for (int i = 1; i <= MAX_MAP_NPCS; ++i) {
            state.Npc[i].Sprite = static_cast<std::int16_t>(i % 4 + 1);
            state.MapNpc[i].Num = static_cast<std::uint8_t>(i);
            state.MapNpc[i].X = static_cast<std::uint8_t>(i * 3);
            state.MapNpc[i].Y = 10;
        }
        state.MapNpcCount = MAX_MAP_NPCS;
        // A fight everywhere: every player and NPC below full health, a
        // target, and every damage number slot rising, half of them fading.
        ExtensionState& ext = state.Ext;
        for (int i = 1; i <= MAX_PLAYERS; ++i)
            ext.SetPlayerHealth(i, i % 100, 1);
        for (int i = 1; i <= MAX_MAP_NPCS; ++i)
            ext.SetNpcHealth(i, 15 * i, 1);
        ext.SetTarget(TARGET_NPC, 2, 1);
        for (int n = 0; n < ExtensionState::DAMAGE_SLOTS; ++n) {
            const bool onNpc = n % 3 == 0;
            const Tick start = clock.Now() - static_cast<Tick>(n % 2 == 0 ? 100 : 700);
            ext.AddDamage(state, onNpc ? DAMAGE_ON_NPC : DAMAGE_ON_PLAYER,
                          onNpc ? 1 + n % MAX_MAP_NPCS : 1 + n * 2, n * 7 % 40, start);
        }
        renderer.Render_Graphics(); // loads every picture once
    }
};

// Benchmark functions receive only the State, so main lends them its local World through this
// pointer. It is not owned, and has to be set before the benchmarks run.
World* world = nullptr;

void BM_WorstCaseFrame(benchmark::State& st) {
    for (auto _ : st) {
        world->renderer.Render_Graphics();
        // constBits reads the pixels in place; bits would detach a shared image and add a copy to
        // the measured time.
        benchmark::DoNotOptimize(world->shown.constBits());
    }
}
BENCHMARK(BM_WorstCaseFrame)->Unit(benchmark::kMicrosecond);

void BM_BackBufferMemcpy(benchmark::State& st) {
    const std::size_t bytes = 512 * 384 * 4; // 786,432
    // Filling both buffers touches their memory before the loop, so first-use page faults stay out
    // of the copy's time.
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BackBufferMemcpy)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's median (or its only run) for the closing ratio.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Repeated runs overwrite each other in singles, so that map holds a meaningful figure only
    // for a benchmark run once. The times are in each benchmark's own unit, and both use
    // microseconds, which lets main divide them directly.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                singles[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 when the benchmark did not run (filtered out).
    double Of(const std::string& name) const {
        if (auto it = medians.find(name); it != medians.end())
            return it->second;
        auto it = singles.find(name);
        return it != singles.end() ? it->second : 0.0;
    }
    std::map<std::string, double> medians, singles;
};

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the default has to be in
    // the environment before that.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Repetitions give a median unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    // args keeps a pointer into this string, so it has to outlive the call to Initialize.
    std::string repetitions = "--benchmark_repetitions=15";
    bool hasRepetitions = false;
    // 23 is the length of the flag's name, so the match ignores the value after it.
    for (char* a : args)
        hasRepetitions |= std::strncmp(a, "--benchmark_repetitions", 23) == 0;
    if (!hasRepetitions)
        args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    World w;
    world = &w;
    std::cout << "overlay font: " << w.text.FontSource().toStdString() << "\n";
    // The World constructor has already drawn one frame, so any error it logged shows here, before
    // time is spent on measuring a broken frame.
    if (w.chat.lines != 0) {
        std::cerr << "the frame reports errors: " << w.chat.last.toStdString() << "\n";
        return 1;
    }
    // TOLVAR_BENCH_FRAME=<file.png> keeps the composed frame for a look.
    if (qEnvironmentVariableIsSet("TOLVAR_BENCH_FRAME"))
        w.store.BackBuffer().save(qEnvironmentVariable("TOLVAR_BENCH_FRAME"), "PNG");
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.Of("BM_WorstCaseFrame");
    const double copy = reporter.Of("BM_BackBufferMemcpy");
    std::cout << "\nmedian worst-case frame: " << frame << " us\n"
              << "median back-buffer memcpy: " << copy << " us\n";
    // Of returns 0 for a benchmark that was filtered out; the test skips the ratio then and avoids
    // dividing by zero.
    if (frame > 0 && copy > 0)
        std::cout << "ratio: " << frame / copy << " (goal <= 10)\n";
    world = nullptr;
    return 0;
}

// One server game tick: 150 players on 30 maps, five NPCs on each, with the
// clock advancing one tick interval per run so NPCs chase, fight and wander
// at their real pace. The second argument adds empty maps, which must cost
// nothing.

#include "rules/PlayRules.h"
#include "world/GameTick.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace tolvar;
using namespace tolvar::server;

namespace {

// Counts what a tick sends; NPC hits only take HP, and nobody dies.
class CountingOutput : public TickOutput {
public:
    explicit CountingOutput(std::vector<CharacterRecord>& players) : players_(players) {}
    // Counted once for the call, not once for each player on the map, so the byte total is what
    // the tick hands over.
    void toMap(int, const QByteArray& packet) override { bytes += packet.size(); }
    void toPlayer(int, const QByteArray& packet) override { bytes += packet.size(); }
    // The index is 1-based, as inPlay numbers the players. A hit that would take the last HP
    // refills it: 30 HP less 12 leaves 18, but 12 less 12 gives 100, so the crowd stays the same
    // size however long the run.
    void playerHit(int index, int damage, const NpcRecord&) override {
        CharacterRecord& c = players_[std::size_t(index - 1)];
        c.hp = c.hp > damage ? c.hp - damage : 100;
    }
    void save(int) override { ++saves; }
    qint64 bytes = 0;
    int saves = 0;

private:
    // The same records the tick reaches through inPlay, so damage taken here shows in later ticks.
    std::vector<CharacterRecord>& players_;
};

struct Setup {
    QTemporaryDir dir;
    AssetManifest assets;
    std::unique_ptr<GameContent> content;
    GameRules rules;
    std::unique_ptr<World> world;
    std::vector<CharacterRecord> players;
    std::vector<TickPlayer> inPlay;

    Setup(int activeMaps, int emptyMaps) {
        content = std::make_unique<GameContent>(assets);
        world = std::make_unique<World>(dir.path());
        // The callback keeps this, so a Setup must stay at its address while its world is in use.
        world->setNpcHp([this](int n) { return npcMaxHp(rules, *content->npc(n)); });
        QString error;
        world->load(&error);
        // One entry for each NPC slot: the loop below reads npcs[k - 1] up to MAX_MAP_NPCS, which
        // must not exceed five.
        const int npcs[] = {content->npcNumber("Rat"), content->npcNumber("Slime"),
                            content->npcNumber("Wolf"), content->npcNumber("Townsman"),
                            content->npcNumber("Bat")};
        // Empty maps get the same NPCs and differ only in having no players: with 30 and 70,
        // players stand on maps 1 to 30 and none on 31 to 100.
        for (int m = 1; m <= activeMaps + emptyMaps; ++m) {
            MapRecord map;
            map.Name.set(QStringLiteral("Field %1").arg(m));
            for (int x = 0; x <= MAX_MAPX; ++x) {
                map.Tile(x, 0).Type = TILE_TYPE_BLOCKED;
                map.Tile(x, MAX_MAPY).Type = TILE_TYPE_BLOCKED;
            }
            for (int k = 1; k <= MAX_MAP_NPCS; ++k)
                map.Npc[k] = uint8_t(npcs[k - 1]);
            world->store(m, map, &error);
        }
        players.resize(std::size_t(activeMaps) * 5);
        // Player index 7 lands on map 2 at x = 8.
        for (std::size_t i = 0; i < players.size(); ++i) {
            CharacterRecord& c = players[i];
            c.name = QStringLiteral("P%1").arg(i + 1);
            c.started = true;
            c.map = int(i / 5) + 1;
            c.x = 2 + int(i % 5) * 3;
            c.y = 5;
            c.hp = 100;
            c.str = c.def = c.speed = c.magi = 8;
            c.timers.nextSave = qint64(i) * 400; // spread as log-ins spread them
        }
        // Pointers are taken only now that the vector has its final size; resizing it later would
        // leave them dangling.
        for (std::size_t i = 0; i < players.size(); ++i)
            inPlay.push_back({int(i) + 1, &players[i]});
    }
};

void BM_GameTick(benchmark::State& state) {
    Setup setup(int(state.range(0)), int(state.range(1)));
    CountingOutput out(setup.players);
    GameTick tick(*setup.world, *setup.content, setup.rules, out);
    // Simulated time, carried across iterations, so no tick waits for the real clock.
    qint64 now = 0;
    for (auto _ : state) {
        now += setup.rules.tickMs;
        tick.run(now, setup.inPlay);
    }
    state.counters["bytes/tick"] =
        benchmark::Counter(double(out.bytes), benchmark::Counter::kAvgIterations);
}

// The first two rows differ only in the 70 empty maps, so comparing them shows what those cost.
BENCHMARK(BM_GameTick)
    ->ArgNames({"maps", "empty"})
    ->Args({30, 0})
    ->Args({30, 70})
    ->Args({0, 100})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

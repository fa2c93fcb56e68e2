// The step rules the server shares with the client's prediction.

#include "rules/MovementRules.h"

#include <QPoint>
#include <gtest/gtest.h>

using namespace tolvar;
using namespace tolvar::server;

namespace {

// Runs single steps against a small map and compares the result with a table of cases, then checks
// where a player appears after crossing a map edge. Each row gives a start, a direction and the
// door state. The fixture supplies the map, and two callbacks stand in for the open doors and the
// occupied tiles that the map record does not hold.
struct StepCase {
    const char* name;
    int x, y, dir;
    bool doorOpen;
    StepResult expected;
    int tx, ty;
};

class StepRules : public ::testing::TestWithParam<StepCase> {
protected:
    // The four special tiles surround (5, 5), so rows starting there reach a different one by
    // changing only the direction.
    static MapRecord map() {
        MapRecord m;
        m.Tile(5, 4).Type = TILE_TYPE_BLOCKED;
        m.Tile(6, 5).Type = TILE_TYPE_KEY;
        m.Tile(4, 5).Type = TILE_TYPE_WARP;
        m.Tile(5, 6).Type = TILE_TYPE_NPCAVOID;
        return m;
    }
};

TEST_P(StepRules, MatchTheClient) {
    const StepCase& c = GetParam();
    const MapRecord m = map();
    const StepCheck check = checkStep(
        m, c.x, c.y, c.dir, [&](int, int) { return c.doorOpen; },
        [](int x, int y) { return x == 10 && y == 10; }); // someone stands on (10, 10)
    EXPECT_EQ(check.result, c.expected);
    // The target is compared only for a completed step, so the 0, 0 in the blocked and edge rows
    // is filler.
    if (c.expected == StepResult::Moved) {
        EXPECT_EQ(check.x, c.tx);
        EXPECT_EQ(check.y, c.ty);
    }
}

// The first field becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, StepRules,
    ::testing::Values(StepCase{"open_ground", 1, 1, DIR_RIGHT, false, StepResult::Moved, 2, 1},
                      StepCase{"wall", 5, 5, DIR_UP, false, StepResult::Blocked, 0, 0},
                      StepCase{"closed_door", 5, 5, DIR_RIGHT, false, StepResult::Blocked, 0, 0},
                      StepCase{"open_door", 5, 5, DIR_RIGHT, true, StepResult::Moved, 6, 5},
                      StepCase{"warp_is_walkable", 5, 5, DIR_LEFT, false, StepResult::Moved, 4, 5},
                      StepCase{"npc_avoid_is_walkable", 5, 5, DIR_DOWN, false, StepResult::Moved, 5,
                               6},
                      StepCase{"occupied", 10, 9, DIR_DOWN, false, StepResult::Blocked, 0, 0},
                      StepCase{"top_edge", 3, 0, DIR_UP, false, StepResult::Edge, 0, 0},
                      StepCase{"right_edge", 15, 3, DIR_RIGHT, false, StepResult::Edge, 0, 0},
                      StepCase{"bottom_edge", 3, 11, DIR_DOWN, false, StepResult::Edge, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The coordinate along the edge is kept and the other jumps to the far side: going up from (7, 0)
// arrives at (7, 11) on a map 16 wide and 12 high.
TEST(EdgeArrival, EntersFromTheOppositeSide) {
    int x = 0, y = 0;
    edgeArrival(DIR_UP, 7, 0, &x, &y);
    EXPECT_EQ(QPoint(x, y), QPoint(7, 11));
    edgeArrival(DIR_RIGHT, 15, 4, &x, &y);
    EXPECT_EQ(QPoint(x, y), QPoint(0, 4));
    edgeArrival(DIR_LEFT, 0, 5, &x, &y);
    EXPECT_EQ(QPoint(x, y), QPoint(15, 5));
    edgeArrival(DIR_DOWN, 8, 11, &x, &y);
    EXPECT_EQ(QPoint(x, y), QPoint(8, 0));
}

} // namespace

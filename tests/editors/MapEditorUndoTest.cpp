/*
 * Checks that map edits land on the editor's history stack and that key shortcuts step back and
 * forth through it. The fixture fills the map with known tiles, opens the editor and leaves the
 * focus in a chat line with typed text, because the chat line has an undo of its own that must
 * give way while the editor is open. A table of edits runs through one shared check of the whole
 * tile grid; the other tests cover step boundaries, leaving the editor, and the chat line after
 * closing.
 */
#include "editors/MapEditor.h"
#include "game/GameWindow.h"
#include "render/GameView.h"
#include "render/PictureBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

// Last: it defines the S and E wire macros.
#include "EditorsFixture.h"

namespace tolvar::test {
namespace {

// The members are public because the lambdas in the edit table call them from outside the class.
class MapEditorUndo : public ::testing::Test {
public:
    void SetUp() override {
        w.state.Map.TileSet = 2;
        for (int x = 0; x <= 15; ++x)
            for (int y = 0; y <= 11; ++y) {
                TileRecord& t = w.state.Map.Tile(x, y);
                // Non-zero values give erasing and clearing something to change, and none of them
                // equals the chosen tile 23. The % 5 pattern scatters blocked tiles: (0, 0) and
                // (2, 3) are blocked, (2, 1) is not.
                t.Ground = 3;
                t.Fringe = 4;
                t.Type = (x + y) % 5 == 0 ? TILE_TYPE_BLOCKED : TILE_TYPE_WALKABLE;
                t.Data1 = 7;
            }
        ASSERT_TRUE(w.cache->SaveMapCache(7, w.state.Map));
        // The loop above writes straight into the map, so the cached rectangles are brought up to
        // date here. The table test needs a correct one to compare with after an undo.
        w.game->frameLoop().PrecomputeTileRects();
        window().show();
        window().activateWindow();
        // Keys are sent to QApplication::focusWidget(), which is null while none of the program's
        // windows is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        w.host.OpenMapEditor();
        // A tile that paints something new on every layer: 2 + 3 * 7.
        QTest::mouseClick(ed().picBackSelect, Qt::LeftButton, Qt::NoModifier, QPoint(70, 100));
        window().FocusChatLine();
        QTest::keyClicks(window().txtMyChat, QStringLiteral("hello"));
        ASSERT_EQ(QApplication::focusWidget(), window().txtMyChat);
    }
    MapEditor& ed() { return w.editors->mapEditor(); }
    GameWindow& window() { return w.game->window(); }
    static QPoint Centre(int x, int y) { return {x * 32 + 16, y * 32 + 16}; }
    void Press(QPoint pos, Qt::MouseButton button) {
        QTest::mousePress(window().picScreen, button, Qt::NoModifier, pos);
    }
    void Drag(QPoint pos, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos),
                         window().picScreen->mapToGlobal(QPointF(pos)), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(window().picScreen, &move);
    }
    void Release(QPoint pos, Qt::MouseButton button) {
        QTest::mouseRelease(window().picScreen, button, Qt::NoModifier, pos);
    }
    // A press at the first tile, a drag over the others, a release.
    void Stroke(Qt::MouseButton button, std::initializer_list<QPoint> tiles) {
        // The list needs at least one tile. With a single tile, first and last are the same and
        // the loop does not run, so the stroke is a press and release in place.
        const QPoint* first = tiles.begin();
        Press(Centre(first->x(), first->y()), button);
        for (const QPoint* t = first + 1; t != tiles.end(); ++t)
            Drag(Centre(t->x(), t->y()), button);
        const QPoint* last = tiles.end() - 1;
        Release(Centre(last->x(), last->y()), button);
    }
    // Keys go wherever the focus is: here the chat line holding "hello".
    void Undo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier); }
    void RedoShiftZ() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z,
                        Qt::ControlModifier | Qt::ShiftModifier);
    }
    void RedoY() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier); }

    EditorsWorld w;
};

// The name becomes part of the generated test name, so it must be unique and contain no spaces.
struct EditCase {
    const char* name;
    std::function<void(MapEditorUndo&)> edit;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// EditCase.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class UndoTable : public MapEditorUndo, public ::testing::WithParamInterface<EditCase> {};

TEST_P(UndoTable, UndoRestoresRedoReappliesAsOneStep) {
    const MapTiles before = w.state.Map.Tile;
    // Entry 2 + 1 * 16 = 18 is tile (2, 1), where the three strokes in the table begin.
    const TileRectEntry rectBefore = w.view.TileRectCache[2 + 1 * 16];
    GetParam().edit(*this);
    const MapTiles after = w.state.Map.Tile;
    ASSERT_NE(after, before) << "the edit changes the map";
    // The stack is empty after SetUp, so the 1 is this edit alone, however many tiles it touched.
    EXPECT_EQ(ed().history().stack().count(), 1) << "one command";

    Undo();
    EXPECT_EQ(w.state.Map.Tile, before);
    EXPECT_EQ(w.view.TileRectCache[2 + 1 * 16], rectBefore) << "tile rectangles follow";
    EXPECT_EQ(window().txtMyChat->text(), QStringLiteral("hello")) << "the chat line gives way";
    Undo(); // nothing older
    EXPECT_EQ(w.state.Map.Tile, before);

    RedoShiftZ();
    EXPECT_EQ(w.state.Map.Tile, after);
    // Steps back again so that the second redo shortcut also has something to reapply.
    Undo();
    ed().cmdFill->setFocus(); // the panel has the focus now
    RedoY();
    EXPECT_EQ(w.state.Map.Tile, after);
    EXPECT_TRUE(w.TakePackets().isEmpty()) << "undo sends nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UndoTable,
    ::testing::Values(EditCase{"Stroke",
                               [](MapEditorUndo& t) {
                                   t.ed().optMask->click();
                                   t.Stroke(Qt::LeftButton, {{2, 1}, {3, 1}, {4, 1}, {4, 2}});
                               }},
                      EditCase{"EraseStroke",
                               [](MapEditorUndo& t) {
                                   t.ed().optFringe->click();
                                   t.Stroke(Qt::RightButton, {{2, 1}, {3, 1}, {3, 2}});
                               }},
                      EditCase{"Fill",
                               [](MapEditorUndo& t) {
                                   t.w.prompter.answers = {true};
                                   // No layer was clicked, so this fills the one selected on
                                   // opening, ground, from 3 to 23.
                                   t.ed().cmdFill->click();
                               }},
                      EditCase{"ClearLayer",
                               [](MapEditorUndo& t) {
                                   t.w.prompter.answers = {true};
                                   t.ed().cmdClear->click();
                               }},
                      EditCase{"AttributeStroke",
                               [](MapEditorUndo& t) {
                                   t.ed().optAttribs->click();
                                   t.ed().optNpcAvoid->click();
                                   t.Stroke(Qt::LeftButton, {{2, 1}, {6, 6}, {7, 6}});
                               }},
                      EditCase{"ClearAttributes",
                               [](MapEditorUndo& t) {
                                   t.ed().optAttribs->click();
                                   t.w.prompter.answers = {true};
                                   // Only types change: a blocked tile such as (0, 0) loses its
                                   // type but keeps Data1 at 7.
                                   t.ed().cmdClear2->click();
                               }}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Two strokes and one refused fill leave a count of 2. The first undo takes back only (5, 5), so
// (1, 0) still holds 23; the second takes back the whole first stroke.
TEST_F(MapEditorUndo, EachStrokeIsItsOwnStepAndRefusedQuestionsRecordNothing) {
    ed().optGround->click();
    Stroke(Qt::LeftButton, {{0, 0}, {1, 0}});
    Stroke(Qt::LeftButton, {{5, 5}});
    Drag(Centre(9, 9), Qt::NoButton); // a plain move between strokes paints nothing
    w.prompter.answers = {false};
    ed().cmdFill->click();
    EXPECT_EQ(ed().history().stack().count(), 2);
    Undo();
    EXPECT_EQ(w.state.Map.Tile(5, 5).Ground, 3);
    EXPECT_EQ(w.state.Map.Tile(1, 0).Ground, 23);
    Undo();
    EXPECT_EQ(w.state.Map.Tile(0, 0).Ground, 3);
}

TEST_F(MapEditorUndo, SendAndCancelEndTheHistory) {
    for (QPushButton* leave : {ed().cmdSend, ed().cmdCancel}) {
        Stroke(Qt::LeftButton, {{1, 1}});
        leave->click();
        EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
        w.host.OpenMapEditor();
        QTest::mouseClick(ed().picBackSelect, Qt::LeftButton, Qt::NoModifier, QPoint(70, 100));
        window().FocusChatLine();
        // Taken after reopening, so the check holds whichever map Send or Cancel has left behind.
        const MapTiles reopened = w.state.Map.Tile;
        Undo();
        EXPECT_EQ(w.state.Map.Tile, reopened) << leave->text().toStdString();
        EXPECT_FALSE(ed().history().stack().canUndo());
    }
}

TEST_F(MapEditorUndo, WithTheEditorClosedTheChatLineKeepsItsOwnUndo) {
    ed().cmdCancel->click();
    window().txtMyChat->clear();
    window().FocusChatLine();
    QTest::keyClicks(window().txtMyChat, QStringLiteral("ab"));
    Undo();
    // No exact text is expected, since a line edit may take back typed letters singly or together.
    EXPECT_NE(window().txtMyChat->text(), QStringLiteral("ab"));
}

} // namespace
} // namespace tolvar::test

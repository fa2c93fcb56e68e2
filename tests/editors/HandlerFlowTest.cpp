/*
 * Packets written as the server sends them go through the client's own handlers, and the tests
 * check what the editors show, what goes back to the server and which editor mode is left.
 * Dispatch hands a packet to one handler with a context built on the EditorsWorld, and TakePackets
 * collects what the editors sent in reply. Work inside a modal window has to be queued with
 * WhenModal first.
 */
#include "editors/IndexWindow.h"
#include "editors/ItemEditor.h"
#include "editors/MapEditor.h"
#include "game/GameWindow.h"
#include "net/HandlerContext.h"
#include "net/handlers/Handlers.h"
#include "protocol/FieldReader.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Last: it defines the S and E wire macros.
#include "EditorsFixture.h"

namespace tolvar::test {
namespace {

// The packets the server sends, through the real handlers, into the editors.
class HandlerFlowTest : public ::testing::Test {
protected:
    bool Dispatch(bool (*handler)(HandlerContext&, FieldReader&), const QByteArray& packet) {
        // The reader gets the fields without the end byte; a packet that has none is passed whole.
        const QByteArray text = packet.endsWith('\x02') ? packet.chopped(1) : packet;
        FieldReader reader(text);
        return handler(ctx, reader);
    }
    EditorsWorld w;
    // Built from members of w, so it has to be declared after it.
    HandlerContext ctx{w.state, w.host, w.senders, *w.cache, w.clock};
};

TEST_F(HandlerFlowTest, AnItemIsChosenFetchedEditedAndSaved) {
    w.state.Item[1].Name.set(QStringLiteral("Sword"));
    IndexWindow& index = w.editors->indexWindow();
    WhenModal([&] {
        EXPECT_EQ(index.windowTitle(), QStringLiteral("Item Index"));
        ASSERT_EQ(index.lstIndex->count(), 255);
        EXPECT_EQ(index.lstIndex->item(0)->text(), QStringLiteral("1: Sword"));
        EXPECT_EQ(index.lstIndex->item(1)->text(), QStringLiteral("2: "));
        // Rows count from 0 and items from 1: row 1 is item 2, the number asked for in packet 38
        // below.
        index.lstIndex->setCurrentRow(1);
        index.cmdOk->click();
    });
    ASSERT_TRUE(Dispatch(&HandleItemEditorIndex, "33" E));
    EXPECT_EQ(w.TakePackets(), QList<QByteArray>{QByteArray("38" S "2" E)});

    WhenModal([&] {
        auto* e = qobject_cast<ItemEditor*>(w.editors->currentEditor());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->txtName->text(), QStringLiteral("Axe"));
        e->txtName->setText(QStringLiteral("Great Axe"));
        e->cmdSave->click();
    });
    ASSERT_TRUE(Dispatch(&HandleEditItem, "35" S "2" S "Axe" S "1" S "1" S "300" S "5" S "0" E));
    EXPECT_EQ(w.TakePackets(), QList<QByteArray>{QByteArray("39" S "2" S "Great Axe" S "1" S "1" S
                                                            "300" S "5" S "0" E)});
    EXPECT_EQ(w.view.EditorMode, EDITOR_NONE);
}

TEST_F(HandlerFlowTest, TheMapEditorOpensOnEditMap) {
    // isVisible() is true only when the parents are shown too, so the window is shown before the
    // packet.
    w.game->window().show();
    ASSERT_TRUE(Dispatch(&HandleEditMap, "43" E));
    EXPECT_EQ(w.view.EditorMode, EDITOR_MAP);
    EXPECT_TRUE(w.editors->mapEditor().picMapEditor->isVisible());
    EXPECT_EQ(w.game->window().width(), 945);
}

} // namespace
} // namespace tolvar::test

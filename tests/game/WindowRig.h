#pragma once

#include "game/Game.h"
#include "game/GameWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// Last: it defines the S and E wire macros.
#include "GameTestSupport.h"

namespace tolvar::testing {

// The game and its window over the test world, with the game running.
struct WindowRig : WithApplication, World {
    Game game{state, view, clock, senders, log};
    GameWindow& w = game.window();

    WindowRig() { state.GameRunning = true; }
    // Shown, active, with the focus in the chat line, as after EnterGame.
    void Show() {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.FocusChatLine();
        ASSERT_EQ(QApplication::focusWidget(), w.txtMyChat);
    }
    void Type(const QString& text) { QTest::keyClicks(w.txtMyChat, text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w.txtMyChat, key, mods);
    }
};

} // namespace tolvar::testing

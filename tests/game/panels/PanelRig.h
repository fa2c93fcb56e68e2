#pragma once

#include "data/MapCache.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/dialogs/GameDialogs.h"
#include "game/panels/PanelWidgets.h"
#include "game/panels/Panels.h"
#include "net/Dispatcher.h"
#include "net/HandlerContext.h"
#include "net/HookHost.h"
#include "render/GameView.h"
#include "render/PictureBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Last: it defines the S and E wire macros.
#include "GameTestSupport.h"

namespace tolvar::testing {

class RecordingPrompter final : public Prompter {
public:
    void Inform(const QString& text, const QString& title) override {
        boxes.append(title + QStringLiteral(": ") + text);
    }
    bool Confirm(const QString& text, const QString& title) override {
        boxes.append(title + QStringLiteral("? ") + text);
        return false;
    }
    QStringList boxes;
};

// The game with its window, panels and dialogs, and a dispatcher that feeds
// server packets through the real handlers into them.
struct PanelRig : WithApplication, World {
    Game game{state, view, clock, senders, log};
    GameWindow& w = game.window();
    Panels& panels = game.panels();
    InventoryPanel& inv = panels.inventory();
    SpellPanel& spells = panels.spells();
    HookHost host;
    MapCache cache{QString()};
    HandlerContext ctx{state, host, senders, cache, clock};
    Dispatcher dispatcher{ctx};
    RecordingPrompter prompter;

    PanelRig() {
        state.GameRunning = true;
        host.RefreshInventoryList = [this] { panels.RefreshInventoryList(); };
        host.RefreshSpellList = [this](const QStringList& lines) {
            panels.RefreshSpellList(lines);
        };
        host.ShowTrade = [this](int shop, bool showFixItem, const QStringList& lines) {
            game.dialogs().ShowTrade(shop, showFixItem, lines);
        };
        game.dialogs().prompter = &prompter;
        SetItem(1, "Gold", ITEM_TYPE_CURRENCY);
        SetItem(2, "Iron Sword", ITEM_TYPE_WEAPON);
        SetItem(3, "Potion", ITEM_TYPE_POTIONADDHP);
    }
    void SetItem(int n, const char* name, int type) {
        state.Item[n].Name.set(QString::fromLatin1(name));
        state.Item[n].Type = static_cast<std::uint8_t>(type);
        state.Item[n].Pic = static_cast<std::int16_t>(n);
    }
    void SetSlot(int slot, int num, int value = 0) {
        state.Inventory[slot].Num = static_cast<std::uint8_t>(num);
        state.Inventory[slot].Value = value;
    }
    // One server packet, without its terminator.
    void Receive(const QByteArray& packet) { dispatcher.DispatchServerPacket(packet); }

    // Shown, active, with the focus in the chat line, as after EnterGame.
    void Show() {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.FocusChatLine();
    }
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // A press on the list row, as the player clicks it.
    void ClickRow(QListWidget* list, int row) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList Rows(const QListWidget* list) const {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    void TypeLine(const QString& text) {
        QTest::keyClicks(w.txtMyChat, text);
        QTest::keyClick(w.txtMyChat, Qt::Key_Return);
    }
};

// Runs act on the modal dialog named objectName as soon as it is open, from
// inside its own event loop. act must close it.
inline void WhenModal(const QString& objectName, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, objectName, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != objectName)
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// Mouse events delivered the way the window system delivers them: an
// ignored event travels on to the parent.
inline void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace tolvar::testing

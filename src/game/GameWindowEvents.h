#pragma once

#include <QPoint>
#include <Qt>

namespace tolvar {

// What the game window's keys, view and buttons ask for; Game answers.
class GameWindowEvents {
public:
    virtual ~GameWindowEvents() = default;
    virtual void OnChatKey(int code) = 0;          // HandleChatKey
    virtual void OnEscapeReleased() = 0;           // hide inventory and spell panels
    virtual void OnF1Released() = 0;               // search the own tile
    virtual void OnF3Released() = 0;               // CastSelectedSpell
    virtual void OnF4Released() = 0;               // UseSelectedItem
    virtual void OnHotbarKey(int slot) = 0;        // F5..F12: hotbar slot 0..7
    virtual void OnScreenshotKey() = 0;            // Print: save the window as a picture
    virtual void OnViewMouseMoved(QPoint pos) = 0; // in view pixels
    virtual void OnViewPressed(QPoint pos, Qt::MouseButton button) = 0;
    virtual void OnQuitClicked() = 0;
    virtual void OnInventoryClicked() = 0;
    virtual void OnSpellsClicked() = 0;
    virtual void OnStatsClicked() = 0;
    virtual void OnTrainClicked() = 0;
    virtual void OnTradeClicked() = 0;
};

} // namespace tolvar

#pragma once

#include "game/Hotbar.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace tolvar {

class ChatLog;
class Clock;
class InventoryPanel;
class PictureBox;
class Senders;
class SpellPanel;
struct GameState;

// The inventory and spell panels of the game window and every action behind
// them. The server decides what a use, drop or cast does; the client only
// refuses a cast it knows cannot go.
class Panels : public QObject {
    Q_OBJECT
public:
    // window: the game window the panels float in; focusTarget: the chat
    // line, which takes the focus whenever a list would get it and after
    // every button.
    Panels(GameState& state, Clock& clock, Senders& senders, ChatLog& log, QWidget& window,
           QWidget& focusTarget);
    ~Panels() override;

    InventoryPanel& inventory() { return *inv_; }
    SpellPanel& spells() { return *spells_; }

    // Slots last clicked in the lists; 0 before any click. A refill of a
    // list does not reset them: their rows stay highlighted.
    std::int16_t SelectedInvSlot = 0;
    std::int16_t SelectedSpellSlot = 0;

    // Draws an item's picture into picInvSelected (the dialog previews).
    // Unset: the box is only cleared.
    std::function<void(int itemNum, PictureBox& box)> ShowInventoryItemPicture;
    // The drop-amount dialog for a currency stack in this slot, modal.
    std::function<void(int slot)> OpenDropDialog;
    // A right click on a row chose a hotbar slot (0..7) for the item or
    // spell number shown there.
    std::function<void(Hotbar::Kind kind, int number, int hotbarSlot)> BindHotbar;
    // The hotbar cell (0..7) under a point of the screen, or -1: a row
    // dragged there and let go is put on it.
    std::function<int(QPoint globalPos)> HotbarCellAt;

    void RefreshInventoryList();
    // The inventory button and "/inv": refresh, then show or hide the panel.
    void ToggleInventoryPanel();
    // The spell button: hides a shown spell panel, or asks the server for
    // the spell list, whose arrival shows it.
    void ToggleSpellPanel();
    // The spell list arrived: the panel shows these rows, the first selected.
    void RefreshSpellList(const QStringList& lines);

    void UseSelectedItem();
    // Use Item and Cast for a given slot, with the same checks: the hotbar
    // uses them without touching the selection.
    void UseItemSlot(int slot);
    void CastSpellSlot(int slot);
    // "Drop Item": the slot selected in the list right now.
    void DropSelectedItem();
    void CastSelectedSpell();

    // Escape: both panels hidden.
    void HidePanels();
    // "/resetui": both panels back to the window's top-left corner.
    void ResetPanels();

    // The slot of the inventory list's selected row; 0 when none is.
    int InventoryListSlot() const;
    void ClearSelectedItemPicture();

    static constexpr int CAST_REPEAT_MS = 1000;
    static constexpr int COLOUR_REFUSED = 12;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectInventoryRow();
    // The label and the picture of SelectedInvSlot as it holds now.
    void showSelectedInvSlot();
    void selectSpellRow();
    // The menu of hotbar keys for a row's item or spell.
    void offerHotbar(QWidget* list, QPoint pos, Hotbar::Kind kind);
    void dragToHotbar(QObject* viewport, QEvent* event);
    // The item or spell number of a list row; 0 for none.
    int rowNumber(Hotbar::Kind kind, int row) const;
    bool showRowTip(QObject* viewport, QEvent* event);

    GameState& state_;
    Clock& clock_;
    Senders& senders_;
    ChatLog& log_;
    QWidget& focusTarget_;
    InventoryPanel* inv_ = nullptr;
    SpellPanel* spells_ = nullptr;
    int dragRow_ = -1;
    Hotbar::Kind dragKind_ = Hotbar::EMPTY;
};

} // namespace tolvar

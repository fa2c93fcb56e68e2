/*
 * Runs the inventory and spell panels: fills their lists, remembers the chosen slots, and turns
 * clicks, drags and menu picks into packets or hotbar entries. List rows count from 0 but slots
 * from 1, so each crossing between them adds or takes 1. A press on a row stores its slot in
 * SelectedInvSlot or SelectedSpellSlot; Use and Cast act on those, while Drop reads the
 * highlighted row. Event filters on the lists pass the focus on, and those on their viewports
 * serve tips and drags. The hotbar and drop dialog hooks may be unset and are tested first.
 */
#include "Panels.h"

#include "InventoryRows.h"
#include "PanelWidgets.h"
#include "data/Clock.h"
#include "data/Enums.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "game/Elapsed.h"
#include "game/ItemTips.h"
#include "game/PictureButton.h"
#include "net/Senders.h"
#include "render/PictureBox.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include <utility>

namespace tolvar {

namespace {

QString SlotCaption(int slot) {
    return QStringLiteral("<slot ") + QString::number(slot) + QLatin1Char('>');
}

} // namespace

Panels::Panels(GameState& state, Clock& clock, Senders& senders, ChatLog& log, QWidget& window,
               QWidget& focusTarget)
    : state_(state), clock_(clock), senders_(senders), log_(log), focusTarget_(focusTarget) {
    inv_ = new InventoryPanel(&window);
    inv_->move(8, 8);
    spells_ = new SpellPanel(&window);
    spells_->move(176, 8);

    // The lists and buttons never keep the focus: typed keys belong to the
    // chat line.
    inv_->lstInv->installEventFilter(this);
    spells_->lstSpells->installEventFilter(this);
    // Row tool tips, made when asked so they follow what the server said
    // last; a row dragged onto a hotbar cell is put on it.
    inv_->lstInv->viewport()->installEventFilter(this);
    spells_->lstSpells->viewport()->installEventFilter(this);
    // A right click on a row offers the hotbar's keys.
    inv_->lstInv->setContextMenuPolicy(Qt::CustomContextMenu);
    spells_->lstSpells->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(inv_->lstInv, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { offerHotbar(inv_->lstInv, pos, Hotbar::ITEM); });
    connect(spells_->lstSpells, &QWidget::customContextMenuRequested, this,
            [this](QPoint pos) { offerHotbar(spells_->lstSpells, pos, Hotbar::SPELL); });

    // The action runs before the focus moves, so one that opens a modal dialog gives the focus
    // back only once that dialog has closed. act is captured by value because the clicks come long
    // after this constructor has returned.
    const auto action = [this](PictureButton* button, std::function<void()> act) {
        connect(button, &PictureButton::clicked, this, [this, act] {
            act();
            focusTarget_.setFocus(Qt::OtherFocusReason);
        });
    };
    // Listens for presses rather than changes of the current row: a refill clears the list and
    // moves the current row itself, which must not overwrite the remembered slot.
    connect(inv_->lstInv, &QListWidget::pressed, this, [this] { selectInventoryRow(); });
    connect(spells_->lstSpells, &QListWidget::pressed, this, [this] { selectSpellRow(); });
    action(inv_->lblUseItem, [this] { UseSelectedItem(); });
    action(inv_->lblDropItem, [this] { DropSelectedItem(); });
    action(inv_->lblCancel, [this] { inv_->hide(); });
    action(spells_->lblCast, [this] { CastSelectedSpell(); });
    action(spells_->lblSpellsCancel, [this] { spells_->hide(); });
}

Panels::~Panels() = default;

bool Panels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == inv_->lstInv->viewport())
        return showRowTip(watched, event);
    // Drags are only watched here. The event still goes on to the list, which needs the same press
    // to select the row.
    if (watched == inv_->lstInv->viewport() || watched == spells_->lstSpells->viewport())
        dragToHotbar(watched, event);
    if (event->type() == QEvent::FocusIn &&
        (watched == inv_->lstInv || watched == spells_->lstSpells))
        focusTarget_.setFocus(Qt::OtherFocusReason);
    return QObject::eventFilter(watched, event);
}

// The highlight, the picture and the label always show the one selected
// slot, and a refill keeps it: before any click no row is highlighted, so
// that Use and Drop never act on a slot the panel does not show as chosen.
void Panels::RefreshInventoryList() {
    QListWidget* list = inv_->lstInv;
    list->clear();
    for (int i = 1; i <= MAX_INV; ++i)
        list->addItem(InventoryRowText(state_, i));
    // clear() lost the highlight, so it is put back from the remembered slot: slot 3 is row 2, and
    // 0 gives row -1, which highlights nothing.
    list->setCurrentRow(SelectedInvSlot - 1);
    showSelectedInvSlot();
}

// The rows are refilled before the panel appears, so it opens with the inventory as it stands now.
void Panels::ToggleInventoryPanel() {
    RefreshInventoryList();
    inv_->setVisible(!inv_->isVisible());
    if (inv_->isVisible())
        inv_->raise();
}

// Hiding is immediate, but opening only asks the server for the list. The panel stays hidden until
// RefreshSpellList is called with the lines.
void Panels::ToggleSpellPanel() {
    if (spells_->isVisible()) {
        spells_->hide();
        return;
    }
    senders_.SendRequestSpellList();
}

// Shows the panel whether or not it was open. When the chosen slot lies beyond the new list, such
// as slot 5 with 3 lines, no row is highlighted and SelectedSpellSlot is left as it was.
void Panels::RefreshSpellList(const QStringList& lines) {
    spells_->show();
    spells_->raise();
    QListWidget* list = spells_->lstSpells;
    list->clear();
    list->addItems(lines);
    // As in the inventory: the highlight is the slot the label names.
    list->setCurrentRow(SelectedSpellSlot <= list->count() ? SelectedSpellSlot - 1 : -1);
}

// The slot of the highlighted row, or 0 when there is none; callers must check for 0 before
// indexing by it.
int Panels::InventoryListSlot() const {
    const int row = inv_->lstInv->currentRow();
    return row < 0 ? 0 : row + 1;
}

void Panels::selectInventoryRow() {
    const int slot = InventoryListSlot();
    if (slot < 1 || slot > MAX_INV)
        return;
    SelectedInvSlot = static_cast<std::int16_t>(slot);
    showSelectedInvSlot();
}

// An empty slot still gets its caption, but its picture is cleared so that the previous slot's
// item does not linger.
void Panels::showSelectedInvSlot() {
    const int slot = SelectedInvSlot;
    if (slot < 1 || slot > MAX_INV) {
        inv_->lblInvSelected->clear();
        ClearSelectedItemPicture();
        return;
    }
    inv_->lblInvSelected->setText(SlotCaption(slot));
    const int item = state_.Inventory[slot].Num;
    if (item > 0 && ShowInventoryItemPicture)
        ShowInventoryItemPicture(item, *inv_->picInvSelected);
    else
        ClearSelectedItemPicture();
}

void Panels::selectSpellRow() {
    const int row = spells_->lstSpells->currentRow();
    if (row < 0)
        return;
    SelectedSpellSlot = static_cast<std::int16_t>(row + 1);
    spells_->lblSpellSelected->setText(SlotCaption(row + 1));
}

void Panels::ClearSelectedItemPicture() {
    inv_->picInvSelected->Clear();
}

bool Panels::showRowTip(QObject* viewport, QEvent* event) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = inv_->lstInv->indexAt(help->pos());
    // A point below the last row has no valid index and gives an empty tip, which hides the one
    // showing.
    const QString tip = index.isValid() ? InventoryToolTip(state_, index.row() + 1) : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, static_cast<QWidget*>(viewport),
                           inv_->lstInv->visualRect(index));
    return true;
}

// Gives the number of the item or spell held in the row's slot, not the slot itself: with item 17
// in slot 3, row 2 gives 17. An empty slot or a row out of range gives 0, which callers take as
// nothing to bind.
int Panels::rowNumber(Hotbar::Kind kind, int row) const {
    const int slot = row + 1;
    int number = 0;
    if (kind == Hotbar::ITEM && slot >= 1 && slot <= MAX_INV)
        number = state_.Inventory[slot].Num;
    else if (kind == Hotbar::SPELL && slot >= 1 && slot <= MAX_PLAYER_SPELLS)
        number = state_.SpellSlots[slot];
    return number >= 1 && number <= MAX_ITEMS ? number : 0;
}

// Remembers the row on a left press and binds it if the release lands on a hotbar cell. Qt sends
// the release to the widget that was pressed, so it arrives here even when the pointer has left
// the list.
void Panels::dragToHotbar(QObject* viewport, QEvent* event) {
    const Hotbar::Kind kind = viewport == inv_->lstInv->viewport() ? Hotbar::ITEM : Hotbar::SPELL;
    QListWidget* list = kind == Hotbar::ITEM ? inv_->lstInv : spells_->lstSpells;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QModelIndex index = list->indexAt(press->position().toPoint());
        // A press with another button or off the rows stores -1, so its release binds nothing.
        dragRow_ = press->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
        dragKind_ = kind;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        // Reset before the checks, so that any release ends the drag, even one that binds nothing.
        const int row = std::exchange(dragRow_, -1);
        if (release->button() != Qt::LeftButton || row < 0 || dragKind_ != kind || !HotbarCellAt ||
            !BindHotbar)
            return;
        // Global coordinates are used because the cell lies outside this list. A negative cell
        // means the pointer is not over one.
        const int cell = HotbarCellAt(release->globalPosition().toPoint());
        const int number = rowNumber(kind, row);
        if (cell >= 0 && number != 0)
            BindHotbar(kind, number, cell);
    }
}

void Panels::offerHotbar(QWidget* list, QPoint pos, Hotbar::Kind kind) {
    auto* view = static_cast<QListWidget*>(list);
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || !BindHotbar)
        return;
    // Looked up once, as the menu opens, and captured by its actions: a refill while the menu is
    // open does not change what gets bound.
    const int number = rowNumber(kind, index.row());
    if (number == 0)
        return;
    // Shown without waiting for it: the frame loop goes on while it is open.
    auto* menu = new QMenu(list);
    // popup returns at once and nobody waits for the menu, so it has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Cells count from 0 and their keys from F5, so cell 0 is F5 and cell 7 is F12.
    for (int key = 0; key < 8; ++key)
        menu->addAction(QStringLiteral("Put on F%1").arg(key + 5), this,
                        [this, kind, number, key] { BindHotbar(kind, number, key); });
    menu->popup(view->viewport()->mapToGlobal(pos));
}

void Panels::UseSelectedItem() {
    UseItemSlot(SelectedInvSlot);
}

void Panels::UseItemSlot(int slot) {
    if (slot >= 1 && slot <= MAX_INV)
        senders_.SendUseItem(slot);
}

void Panels::DropSelectedItem() {
    const int slot = InventoryListSlot();
    if (slot < 1 || slot > MAX_INV)
        return;
    const int n = state_.Inventory[slot].Num;
    // Keeps an empty slot from being dropped and n within range for the Item lookup below.
    if (n < 1 || n > MAX_ITEMS)
        return;
    if (state_.Item[n].Type == ITEM_TYPE_CURRENCY) {
        // How much of the stack is the player's to say.
        if (OpenDropDialog)
            OpenDropDialog(slot);
        return;
    }
    senders_.SendDropItem(slot, 0);
    // Cleared at once, without waiting for the server's answer. A currency drop returns earlier,
    // as it may still be cancelled in the dialog.
    ClearSelectedItemPicture();
}

void Panels::CastSelectedSpell() {
    CastSpellSlot(SelectedSpellSlot);
}

// Checks the slot, the spell, the MP, the pace and the walking in turn, and sends only when all
// pass. A refused cast leaves AttackTick alone, so it does not use up the player's next second.
void Panels::CastSpellSlot(int slot) {
    if (slot < 1 || slot > MAX_PLAYER_SPELLS || !state_.HasLocalPlayer())
        return;
    const int spell = state_.SpellSlots[slot];
    if (spell == 0) {
        log_.AppendChat(QStringLiteral("No spell here."), COLOUR_REFUSED);
        return;
    }
    PlayerRecord& me = state_.LocalPlayer();
    const SpellRecord& record = state_.Spell[spell];
    if (state_.GetPlayerVital(state_.LocalPlayerIndex, VITAL_MP) < record.MPReq) {
        log_.AppendChat(QStringLiteral("Not enough MP to cast ") + record.Name.trimmed() +
                            QLatin1Char('.'),
                        COLOUR_REFUSED);
        return;
    }
    const Tick now = clock_.Now();
    // Casting shares the attack's once-a-second pace; a cast too soon after
    // is dropped without a word.
    if (!ElapsedMoreThan(me.AttackTick, now, CAST_REPEAT_MS))
        return;
    // Comes after the pace check, so a cast that is both too soon and made while walking is
    // dropped silently.
    if (me.MoveState != MOVE_NONE) {
        log_.AppendChat(QStringLiteral("Cannot cast while walking!"), COLOUR_REFUSED);
        return;
    }
    // The attack state is set here as soon as the packet is sent. AttackTick takes the same
    // reading the pace check used, and the next cast is measured from it.
    senders_.SendCastSpell(slot);
    me.IsAttacking = 1;
    me.AttackTick = now;
    // No step starts until the cast's second is over.
    me.CastLock = 1;
}

void Panels::HidePanels() {
    inv_->hide();
    spells_->hide();
}

// Moves both panels to the window's top-left corner, not to the places the constructor gave them,
// and leaves their visibility as it is.
void Panels::ResetPanels() {
    inv_->move(0, 0);
    spells_->move(0, 0);
}

} // namespace tolvar

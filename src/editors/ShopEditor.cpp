/*
 * Edits one shop record: its texts, its repair flag and its list of trades. OpenShopEditor fills
 * the controls from the record numbered state_.EditedNumber, and RefreshTradeList shows one row
 * for each trade slot. The update button writes the chosen offer straight into the record in
 * memory, while the texts and the flag are stored only by SaveRecord, which then sends the shop.
 * EditedNumber must stay the same from opening to saving.
 */
#include "ShopEditor.h"

#include "NumberText.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "net/Senders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <limits>

namespace tolvar {

namespace {

// Gives an empty name for a number outside the item table, so a trade with such an item can still
// be listed.
QString TradeItemName(const GameState& state, int item) {
    return state.Item.inRange(item) ? state.Item[item].Name.trimmed() : QString();
}

} // namespace

ShopEditor::ShopEditor(GameState& state, Senders& senders, Prompter& prompter, QWidget* parent)
    : ContentEditorDialog("frmShopEditor", QStringLiteral("Shop Editor"), 460, 450, state, senders,
                          prompter, parent) {
    AddCommonControls(8, 416);
    AddLabel(this, QStringLiteral("Join Say"), 8, 36, 64, 22);
    txtJoinSay = AddTextBox(this, "txtJoinSay", QString(), 80, 36, width() - 88, 22);
    AddLabel(this, QStringLiteral("Leave Say"), 8, 64, 64, 22);
    txtLeaveSay = AddTextBox(this, "txtLeaveSay", QString(), 80, 64, width() - 88, 22);
    chkFixesItems = AddCheck(this, "chkFixesItems", QStringLiteral("Fixes Items"), 8, 92, 200, 22);

    AddLabel(this, QStringLiteral("Item Give"), 8, 124, 64, 22);
    cmbItemGive = AddList(this, "cmbItemGive", 80, 124, 240);
    AddLabel(this, QStringLiteral("Value"), 328, 124, 40, 22);
    txtItemGiveValue = AddTextBox(this, "txtItemGiveValue", QStringLiteral("1"), 372, 124, 80, 22);
    AddLabel(this, QStringLiteral("Item Get"), 8, 152, 64, 22);
    cmbItemGet = AddList(this, "cmbItemGet", 80, 152, 240);
    AddLabel(this, QStringLiteral("Value"), 328, 152, 40, 22);
    txtItemGetValue = AddTextBox(this, "txtItemGetValue", QStringLiteral("1"), 372, 152, 80, 22);
    cmdUpdate = AddButton(this, "cmdUpdate", QStringLiteral("Update "), 8, 180, 444, 25);

    lstTradeItem = new QListWidget(this);
    lstTradeItem->setObjectName(QStringLiteral("lstTradeItem"));
    lstTradeItem->setGeometry(8, 212, 444, 196);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { UpdateOffer(); });
}

void ShopEditor::OpenShopEditor() {
    // Row n of both item lists is item n; row 0 is "None".
    QStringList items{QStringLiteral("None")};
    // These rows are appended, so this runs once for each dialog. A second call would repeat the
    // items and break the match between row and item number.
    for (int i = 1; i <= MAX_ITEMS; ++i)
        items << QString::number(i) + QStringLiteral(": ") + state_.Item[i].Name.trimmed();
    cmbItemGive->addItems(items);
    cmbItemGet->addItems(items);
    cmbItemGive->setCurrentIndex(0);
    cmbItemGet->setCurrentIndex(0);

    const ShopRecord& r = state_.Shop[state_.EditedNumber];
    txtName->setText(r.Name.trimmed());
    txtJoinSay->setText(r.JoinSay.trimmed());
    txtLeaveSay->setText(r.LeaveSay.trimmed());
    // Only the value 1 shows as checked.
    chkFixesItems->setChecked(r.FixesItems == 1);
    RefreshTradeList();
}

void ShopEditor::RefreshTradeList() {
    const ShopRecord& r = state_.Shop[state_.EditedNumber];
    lstTradeItem->clear();
    // Empty slots get a row too. This keeps slot i on row i - 1, which UpdateOffer relies on to
    // find the slot from the selected row.
    for (int i = 1; i <= MAX_TRADES; ++i) {
        const TradeItemRecord& t = r.TradeItem[i];
        // A trade needs both items, so one missing side makes the whole slot show as empty,
        // whatever its values are.
        if (t.GetItem < 1 || t.GiveItem <= 0) {
            lstTradeItem->addItem(QStringLiteral("Empty Trade Slot"));
            continue;
        }
        // Slot 2 giving 5 of an item named Gold for 1 Sword reads "2: 5 Gold for 1 Sword".
        lstTradeItem->addItem(
            QString::number(i) + QStringLiteral(": ") + QString::number(t.GiveValue) +
            QLatin1Char(' ') + TradeItemName(state_, t.GiveItem) + QStringLiteral(" for ") +
            QString::number(t.GetValue) + QLatin1Char(' ') + TradeItemName(state_, t.GetItem));
    }
    // Clearing the list dropped the selection, so the first slot is selected again. This also
    // happens after each update, whichever slot was changed.
    lstTradeItem->setCurrentRow(0);
}

bool ShopEditor::UpdateOffer() {
    // Rows count from 0 and slots from 1. With nothing selected, currentRow() is -1 and the offer
    // number becomes 0.
    const int offer = lstTradeItem->currentRow() + 1;
    if (!Table<TradeItemRecord, MAX_TRADES>::inRange(offer))
        return false;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    const auto give = WholeNumberIn(txtItemGiveValue->text(), lo, hi);
    const auto get = WholeNumberIn(txtItemGetValue->text(), lo, hi);
    // Both values are parsed before either is stored, so a bad one leaves the slot unchanged. The
    // focus goes to the give box when that one is bad, even if both are, and otherwise to the get
    // box.
    if (!give || !get) {
        prompter_.Inform(
            QStringLiteral("The values must be numbers from -2147483648 to 2147483647."),
            ApplicationTitle());
        (give ? txtItemGetValue : txtItemGiveValue)->setFocus();
        return false;
    }
    TradeItemRecord& t = state_.Shop[state_.EditedNumber].TradeItem[offer];
    // No selection, -1, is stored as 0, the same as "None". Choosing "None" on either side is thus
    // the way to empty a slot.
    t.GiveItem = std::max(0, cmbItemGive->currentIndex());
    t.GiveValue = static_cast<std::int32_t>(*give);
    t.GetItem = std::max(0, cmbItemGet->currentIndex());
    t.GetValue = static_cast<std::int32_t>(*get);
    // Rebuilds the rows from the record so that the list shows what was just stored.
    RefreshTradeList();
    return true;
}

// The trades are not collected here because UpdateOffer has already put them in the record. A
// choice in the item lists that was not confirmed with the update button is not part of what is
// sent.
bool ShopEditor::SaveRecord() {
    ShopRecord& r = state_.Shop[state_.EditedNumber];
    r.Name.set(TrimBlanks(txtName->text()));
    r.JoinSay.set(TrimBlanks(txtJoinSay->text()));
    r.LeaveSay.set(TrimBlanks(txtLeaveSay->text()));
    r.FixesItems = chkFixesItems->isChecked() ? 1 : 0;
    senders_.SendSaveShop(state_.EditedNumber);
    return true;
}

} // namespace tolvar

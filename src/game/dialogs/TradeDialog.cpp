/*
 * Shows a shop's offers and sends the chosen one to the server. The caller fills the list through
 * AddOffers and decides with SetFixItemVisible whether repair is on offer, both before the dialog
 * runs. A deal leaves the window open, so several can follow one another until Cancel closes it.
 */
#include "TradeDialog.h"

#include "FixItemDialog.h"
#include "data/Ports.h"
#include "game/PictureButton.h"
#include "game/panels/FloatingPanel.h"
#include "net/Senders.h"

#include <QLabel>
#include <QListWidget>

namespace tolvar {

TradeDialog::TradeDialog(GameState& state, Senders& senders, const QString& backgroundFile,
                         QWidget* parent)
    : GameDialog(QStringLiteral("frmTrade"), ApplicationTitle(), QSize(320, 240), backgroundFile,
                 parent),
      state_(state), senders_(senders), backgroundFile_(backgroundFile) {
    QLabel* title = AddLabel(QStringLiteral("Trade"), QRect(0, 8, 320, 20), "lblTitle");
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    title->setFont(titleFont);

    lstTrade = new QListWidget(this);
    lstTrade->setObjectName(QStringLiteral("lstTrade"));
    lstTrade->setFont(PanelListFont());
    lstTrade->setSelectionMode(QAbstractItemView::SingleSelection);
    lstTrade->setGeometry(12, 36, 296, 160);

    lblDeal = AddLabelButton("lblDeal", QStringLiteral("Deal"), QRect(12, 208, 90, 20));
    lblFixItem = AddLabelButton("lblFixItem", QStringLiteral("Fix Item"), QRect(115, 208, 90, 20));
    lblCancel = AddLabelButton("lblCancel", QStringLiteral("Cancel"), QRect(218, 208, 90, 20));

    connect(lblDeal, &PictureButton::clicked, this, &TradeDialog::Deal);
    connect(lblFixItem, &PictureButton::clicked, this, &TradeDialog::FixItem);
    connect(lblCancel, &PictureButton::clicked, this, &QDialog::reject);
}

void TradeDialog::AddOffers(const QStringList& lines) {
    lstTrade->addItems(lines);
    // Selects the first offer only if nothing is selected yet, so a later call adds lines without
    // moving the player's choice.
    if (lstTrade->count() > 0 && lstTrade->currentRow() < 0)
        lstTrade->setCurrentRow(0);
}

void TradeDialog::SetFixItemVisible(bool visible) {
    lblFixItem->setVisible(visible);
}

void TradeDialog::Deal() {
    // The offer's place in the list, which skips the shop's empty offers.
    const int row = lstTrade->currentRow();
    // The current row is -1 when nothing is selected.
    if (lstTrade->count() < 1 || row < 0)
        return;
    // Rows count from 0 and the packet from 1, so the first offer is sent as 1.
    senders_.SendTradeDeal(row + 1);
}

// The repair dialog is a modal child of this one: the call returns when it closes, and the trade
// goes on with its list unchanged.
void TradeDialog::FixItem() {
    // Built anew each time, from the inventory as it stands now.
    RunModal(new FixItemDialog(state_, senders_, backgroundFile_, this));
}

} // namespace tolvar

#include "TradeDialog.h"

#include "FixItemDialog.h"
#include "data/Ports.h"
#include "game/PictureButton.h"
#include "game/panels/FloatingPanel.h"
#include "net/Senders.h"

#include <QLabel>
#include <QListWidget>
#include <QStyle>

namespace tolvar {

TradeDialog::TradeDialog(GameState& state, Senders& senders, const QString& backgroundFile,
                         QWidget* parent)
    : GameDialog(QStringLiteral("frmTrade"), ApplicationTitle(), TRADE_SIZE, backgroundFile,
                 parent),
      state_(state), senders_(senders), backgroundFile_(backgroundFile) {
    const int w = TRADE_SIZE.width();
    QLabel* title = AddLabel(QStringLiteral("Trade"), QRect(0, 8, w, 20), "lblTitle");
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    title->setFont(titleFont);

    lstTrade = new QListWidget(this);
    lstTrade->setObjectName(QStringLiteral("lstTrade"));
    lstTrade->setFont(PanelListFont());
    lstTrade->setSelectionMode(QAbstractItemView::SingleSelection);
    lstTrade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstTrade->setGeometry(12, 36, w - 24, 160);

    const int button = 110;
    const int gap = (w - 24 - 3 * button) / 2;
    lblDeal = AddLabelButton("lblDeal", QStringLiteral("Deal"), QRect(12, 208, button, 20));
    lblFixItem = AddLabelButton("lblFixItem", QStringLiteral("Fix Item"),
                                QRect(12 + button + gap, 208, button, 20));
    lblCancel = AddLabelButton("lblCancel", QStringLiteral("Cancel"),
                               QRect(12 + 2 * (button + gap), 208, button, 20));

    connect(lblDeal, &PictureButton::clicked, this, &TradeDialog::Deal);
    connect(lblFixItem, &PictureButton::clicked, this, &TradeDialog::FixItem);
    connect(lblCancel, &PictureButton::clicked, this, &QDialog::reject);
}

int TradeDialog::RowTextWidth() const {
    // Room for the vertical scroll bar too, should the list ever need it.
    const int bar = lstTrade->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return lstTrade->width() - 2 * lstTrade->frameWidth() - bar - 2 * ROW_PADDING;
}

void TradeDialog::AddOffers(const QStringList& lines) {
    // A line too long for the list is cut at its end with an ellipsis; its
    // tool tip holds it whole.
    const QFontMetrics metrics(lstTrade->font());
    const int room = RowTextWidth();
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(lstTrade);
        const QString shown = metrics.elidedText(line, Qt::ElideRight, room);
        item->setText(shown);
        if (shown != line)
            item->setToolTip(line);
    }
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

void TradeDialog::FixItem() {
    // Built anew each time, from the inventory as it stands now, and laid
    // exactly over this dialog: one title and one row of buttons show.
    auto* repair = new FixItemDialog(state_, senders_, backgroundFile_, this);
    repair->PlaceOver(this);
    RunModal(repair);
}

} // namespace tolvar

#include "GameDialogs.h"

#include "DropDialog.h"
#include "TradeDialog.h"
#include "TrainingDialog.h"
#include "data/GameState.h"
#include "game/ItemTips.h"

#include <QListWidget>

namespace tolvar {

GameDialogs::GameDialogs(GameState& state, Senders& senders, QWidget& window)
    : state_(state), senders_(senders), window_(window) {}

GameDialogs::~GameDialogs() = default;

void GameDialogs::ShowTrade(int shop, bool showFixItem, const QStringList& lines) {
    // One trade window at a time, and its list as the first offers made it:
    // a server that keeps sending offers would otherwise grow it without end.
    if (trade_)
        return;
    trade_ = new TradeDialog(state_, senders_, backgroundFile, &window_);
    trade_->SetFixItemVisible(showFixItem);
    trade_->AddOffers(lines);
    // The rows are the shop's offers in use, in order.
    if (shop >= 1 && shop <= MAX_SHOPS) {
        int row = 0;
        for (const TradeItemRecord& offer : state_.Shop[shop].TradeItem)
            if (offer.inUse() && row < trade_->lstTrade->count()) {
                // An elided row's tip already holds the whole line: the
                // offer's details follow it.
                QListWidgetItem* item = trade_->lstTrade->item(row++);
                const QString whole = item->toolTip();
                const QString details = OfferToolTip(state_, offer);
                item->setToolTip(whole.isEmpty() ? details : whole + QLatin1Char('\n') + details);
            }
    }
    if (keepReceiving)
        keepReceiving();
    RunModal(trade_.data());
    Closed();
}

void GameDialogs::OpenTrainingDialog() {
    RunModal(new TrainingDialog(senders_, backgroundFile, &window_));
    Closed();
}

void GameDialogs::OpenDropDialog(int slot) {
    auto* dialog = new DropDialog(state_, senders_, prompter, slot, &window_);
    dialog->onDropped = onDropped;
    RunModal(dialog);
    Closed();
}

void GameDialogs::Closed() {
    if (afterModal)
        afterModal();
}

} // namespace tolvar

#include "GameDialogs.h"

#include "DropDialog.h"
#include "TradeDialog.h"
#include "TrainingDialog.h"

namespace tolvar {

GameDialogs::GameDialogs(GameState& state, Senders& senders, QWidget& window)
    : state_(state), senders_(senders), window_(window) {}

GameDialogs::~GameDialogs() = default;

void GameDialogs::ShowTrade(int /*shop*/, bool showFixItem, const QStringList& lines) {
    if (trade_) {
        // Still open from an earlier offer list: one trade window at a time.
        trade_->SetFixItemVisible(showFixItem);
        trade_->AddOffers(lines);
        return;
    }
    trade_ = new TradeDialog(state_, senders_, backgroundFile, &window_);
    trade_->SetFixItemVisible(showFixItem);
    trade_->AddOffers(lines);
    if (keepReceiving)
        keepReceiving();
    RunModal(trade_.data());
}

void GameDialogs::OpenTrainingDialog() {
    RunModal(new TrainingDialog(senders_, backgroundFile, &window_));
}

void GameDialogs::OpenDropDialog(int slot) {
    auto* dialog = new DropDialog(state_, senders_, prompter, slot, &window_);
    dialog->onDropped = onDropped;
    RunModal(dialog);
}

} // namespace tolvar

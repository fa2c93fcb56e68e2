#include "GameDialogs.h"

#include "DropDialog.h"
#include "TradeDialog.h"
#include "TrainingDialog.h"

namespace tolvar {

GameDialogs::GameDialogs(GameState& state, Senders& senders, QWidget& window)
    : state_(state), senders_(senders), window_(window) {}

GameDialogs::~GameDialogs() = default;

void GameDialogs::ShowTrade(int /*shop*/, bool showFixItem, const QStringList& lines) {
    // One trade window at a time, and its list as the first offers made it:
    // a server that keeps sending offers would otherwise grow it without end.
    if (trade_)
        return;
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

#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tolvar {

class Prompter;
class Senders;
class TradeDialog;
struct GameState;

// Opens the in-game dialogs, each modal over the game window and built anew
// each time (so every control starts fresh). Packets keep being handled
// while one is open; the frame loop waits.
class GameDialogs {
public:
    GameDialogs(GameState& state, Senders& senders, QWidget& window);
    ~GameDialogs();

    // Set by the composition root.
    // Message boxes (a drop amount that does not fit).
    Prompter* prompter = nullptr;
    // The picture behind the trade, repair and training dialogs:
    // gfx/interface/Menu.bmp under the data folder. Empty: none.
    QString backgroundFile;
    // Called before the trade dialog opens from inside its packet handler,
    // so that the packets received behind it are handled from inside the
    // dialog's loop.
    std::function<void()> keepReceiving;
    // After a currency drop was sent: the inventory panel's picture clears.
    std::function<void()> onDropped;
    // Set by the game: after each dialog closes (the chat line takes the
    // focus back).
    std::function<void()> afterModal;

    // The shop's offers arrived: the trade dialog, modal. Offers that arrive
    // while one is open are dropped.
    void ShowTrade(int shop, bool showFixItem, const QStringList& lines);
    void OpenTrainingDialog();
    void OpenDropDialog(int slot);

private:
    void Closed();

    GameState& state_;
    Senders& senders_;
    QWidget& window_;
    QPointer<TradeDialog> trade_;
};

} // namespace tolvar

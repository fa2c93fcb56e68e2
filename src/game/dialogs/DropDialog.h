#pragma once

#include "GameDialog.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvar {

class Prompter;
class Senders;
struct GameState;

// frmDrop: how much of a currency stack to drop. Enter is "Ok", Escape
// "Cancel".
class DropDialog : public GameDialog {
    Q_OBJECT
public:
    // slot: the inventory slot whose stack is dropped, fixed when the dialog
    // opens so that a refill of the inventory list behind it cannot change
    // what is dropped. prompter may be null (no message box then).
    DropDialog(const GameState& state, Senders& senders, Prompter* prompter, int slot,
               QWidget* parent);

    QLabel* lblName = nullptr;
    QLineEdit* txtDrop = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // After the drop was sent: the inventory panel clears its item picture.
    std::function<void()> onDropped;

    void Ok();

    static QString TooLargeText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);

    const GameState& state_;
    Senders& senders_;
    Prompter* prompter_;
    int slot_;
};

} // namespace tolvar

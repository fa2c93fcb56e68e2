/*
 * Asks how much of one inventory stack to drop and sends the request. Enter and Escape go through
 * handleKey, whether they reach a control, by way of the event filter, or the dialog itself. Ok
 * parses the text, writes the parsed form back into the box, and then either keeps the dialog open
 * for a correction or limits the amount to the stack, sends it and closes.
 */
#include "DropDialog.h"

#include "DropAmount.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "net/Senders.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tolvar {

DropDialog::DropDialog(const GameState& state, Senders& senders, Prompter* prompter, int slot,
                       QWidget* parent)
    : GameDialog(QStringLiteral("frmDrop"),
                 ApplicationTitle() + QStringLiteral(" (Drop Item Amount)"), QSize(280, 110),
                 QString(), parent),
      state_(state), senders_(senders), prompter_(prompter), slot_(slot) {
    auto* item = new QLabel(QStringLiteral("Item"), this);
    item->setGeometry(12, 12, 60, 22);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPointSize(12);
    lblName->setFont(nameFont);
    lblName->setGeometry(76, 10, 192, 24);
    // Both the slot and the item number are checked before they index a table; if either is out of
    // range the name stays blank.
    if (slot >= 1 && slot <= MAX_INV) {
        const int n = state.Inventory[slot].Num;
        if (n >= 1 && n <= MAX_ITEMS)
            lblName->setText(state.Item[n].Name.trimmed());
    }

    auto* amount = new QLabel(QStringLiteral("Amount"), this);
    amount->setGeometry(12, 44, 60, 22);
    txtDrop = new QLineEdit(QStringLiteral("1"), this);
    txtDrop->setObjectName(QStringLiteral("txtDrop"));
    txtDrop->setGeometry(76, 44, 192, 22);

    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(76, 76, 90, 26);
    // Keeps QDialog from making the button a default that Enter would press; handleKey decides
    // what Enter does.
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(178, 76, 90, 26);
    cmdCancel->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &DropDialog::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Key preview: Enter and Escape act whichever control has the focus.
    for (QWidget* w : {static_cast<QWidget*>(txtDrop), static_cast<QWidget*>(cmdOk),
                       static_cast<QWidget*>(cmdCancel)})
        w->installEventFilter(this);
}

QString DropDialog::TooLargeText() {
    return QStringLiteral("That amount is too large to drop. Please enter a smaller number.");
}

void DropDialog::showEvent(QShowEvent* event) {
    GameDialog::showEvent(event);
    txtDrop->setFocus(Qt::OtherFocusReason);
    // With the preset 1 selected, the first digit typed replaces it.
    txtDrop->selectAll();
}

// True means the key was used up and must go no further; other keys, such as digits, return false
// and take their normal way.
bool DropDialog::handleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Ok();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

// Runs before the control sees the key, so Enter means Ok even while Cancel has the focus.
bool DropDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return GameDialog::eventFilter(watched, event);
}

void DropDialog::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event))
        GameDialog::keyPressEvent(event);
}

void DropDialog::Ok() {
    const DropAmount typed = ReadDropAmount(txtDrop->text());
    // Done before the check, so the box shows what was understood: "12 coins" becomes 12. Text
    // that does not fit comes back as typed.
    txtDrop->setText(typed.Text);
    if (!typed.Fits) {
        // Nothing is sent; the player corrects the amount or cancels.
        if (prompter_)
            prompter_->Inform(TooLargeText(), ApplicationTitle());
        txtDrop->setFocus(Qt::OtherFocusReason);
        txtDrop->selectAll();
        return;
    }
    std::int32_t amount = typed.Value;
    if (slot_ >= 1 && slot_ <= MAX_INV) {
        // The stack is read now, not when the dialog opened, so a change in between counts: 50
        // typed against a stack of 30 sends 30.
        const std::int32_t stack = state_.Inventory[slot_].Value;
        if (stack < amount)
            amount = stack;
        senders_.SendDropItem(slot_, amount);
        if (onDropped)
            onDropped();
    }
    // Closes the dialog even if the slot was out of range and nothing was sent.
    accept();
}

} // namespace tolvar

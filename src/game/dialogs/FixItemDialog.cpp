/*
 * Lets the player pick an inventory slot and asks the server to repair what is in it. The
 * constructor copies the slots into the combo box as text and keeps no reference to the state, so
 * later inventory changes do not show. Fix turns the chosen row back into a slot number and sends
 * it.
 */
#include "FixItemDialog.h"

#include "data/Limits.h"
#include "data/Ports.h"
#include "game/PictureButton.h"
#include "game/panels/InventoryRows.h"
#include "net/Senders.h"

#include <QComboBox>
#include <QLabel>

namespace tolvar {

FixItemDialog::FixItemDialog(const GameState& state, Senders& senders,
                             const QString& backgroundFile, QWidget* parent)
    : GameDialog(QStringLiteral("frmFixItem"), ApplicationTitle(), TRADE_SIZE, backgroundFile,
                 parent),
      senders_(senders) {
    const int w = TRADE_SIZE.width();
    QLabel* title = AddLabel(QStringLiteral("Fix Item"), QRect(0, 8, w, 20), "lblTitle");
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    title->setFont(titleFont);
    AddLabel(QStringLiteral("Please select the item you wish to fix."), QRect(12, 40, w - 24, 20),
             "lblPrompt");
    AddLabel(QStringLiteral("Item"), QRect(12, 74, 40, 22), "lblItem");

    cmbItem = new QComboBox(this);
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    cmbItem->setEditable(false);
    cmbItem->setGeometry(56, 74, w - 68, 22);
    // Slots are added in order from 1, so row 0 is slot 1; Fix depends on this.
    for (int i = 1; i <= MAX_INV; ++i)
        cmbItem->addItem(RepairRowText(state, i));
    cmbItem->setCurrentIndex(0);

    // Where the trade dialog's buttons are, which this dialog covers.
    lblFix = AddLabelButton("lblFix", QStringLiteral("Fix Item"), QRect(80, 208, 100, 20));
    // With w at 400 this spans 220 to 320, as far from the right edge as "Fix Item" is from the
    // left.
    lblCancel = AddLabelButton("lblCancel", QStringLiteral("Cancel"), QRect(w - 180, 208, 100, 20));
    connect(lblFix, &PictureButton::clicked, this, &FixItemDialog::Fix);
    connect(lblCancel, &PictureButton::clicked, this, &QDialog::reject);
}

void FixItemDialog::Fix() {
    // An empty slot is asked for like any other: the server says no.
    const int n = cmbItem->currentIndex() + 1;
    // With no row chosen the index is -1, n is 0 and nothing is sent.
    if (n >= 1 && n <= MAX_ITEMS)
        senders_.SendFixItem(n);
}

} // namespace tolvar

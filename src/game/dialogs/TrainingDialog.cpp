/*
 * Builds a small dialog with a prompt, a four-row drop-down and two buttons, and sends the chosen
 * row's index when Train is clicked. The constructor creates and connects everything with the
 * first row selected. Train reads the row at the moment of the click and does not close the
 * dialog, so it can be clicked again; Cancel rejects the dialog and sends nothing.
 */
#include "TrainingDialog.h"

#include "data/Ports.h"
#include "game/PictureButton.h"
#include "net/Senders.h"

#include <QComboBox>
#include <QLabel>

namespace tolvar {

TrainingDialog::TrainingDialog(Senders& senders, const QString& backgroundFile, QWidget* parent)
    : GameDialog(QStringLiteral("frmTraining"), ApplicationTitle(), QSize(320, 160), backgroundFile,
                 parent),
      senders_(senders) {
    QLabel* title = AddLabel(QStringLiteral("Training"), QRect(0, 8, 320, 20), "lblTitle");
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(12);
    title->setFont(titleFont);
    AddLabel(QStringLiteral("What stat would you like to train?"), QRect(12, 40, 296, 20),
             "lblPrompt");

    cmbStat = new QComboBox(this);
    cmbStat->setObjectName(QStringLiteral("cmbStat"));
    cmbStat->setEditable(false);
    cmbStat->setGeometry(60, 72, 200, 22);
    // The row's place is the statistic's number on the wire.
    cmbStat->addItems({QStringLiteral("Strength"), QStringLiteral("Defense"),
                       QStringLiteral("Magic"), QStringLiteral("Speed")});
    cmbStat->setCurrentIndex(0);

    lblTrain = AddLabelButton("lblTrain", QStringLiteral("Train"), QRect(40, 120, 100, 20));
    lblCancel = AddLabelButton("lblCancel", QStringLiteral("Cancel"), QRect(180, 120, 100, 20));
    connect(lblTrain, &PictureButton::clicked, this, &TrainingDialog::Train);
    connect(lblCancel, &PictureButton::clicked, this, &QDialog::reject);
}

void TrainingDialog::Train() {
    const int stat = cmbStat->currentIndex();
    // The index is -1 when no row is selected, and then nothing is sent. Rows go out as 0 to 3, so
    // Magic is sent as 2.
    if (stat >= 0)
        senders_.SendTrainStat(stat);
}

} // namespace tolvar

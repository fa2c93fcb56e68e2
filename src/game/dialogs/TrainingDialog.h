#pragma once

#include "GameDialog.h"

class QComboBox;

namespace tolvar {

class Senders;

// frmTraining: picks the statistic to train. "Train" leaves it open.
class TrainingDialog : public GameDialog {
    Q_OBJECT
public:
    TrainingDialog(Senders& senders, const QString& backgroundFile, QWidget* parent);

    QComboBox* cmbStat = nullptr;
    PictureButton* lblTrain = nullptr;
    PictureButton* lblCancel = nullptr;

    void Train();

private:
    Senders& senders_;
};

} // namespace tolvar

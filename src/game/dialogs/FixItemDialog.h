#pragma once

#include "GameDialog.h"

class QComboBox;

namespace tolvar {

class Senders;
struct GameState;

// frmFixItem: picks the inventory slot to repair. The list holds all 50
// slots as they were when the dialog opened; "Fix Item" leaves it open.
class FixItemDialog : public GameDialog {
    Q_OBJECT
public:
    FixItemDialog(const GameState& state, Senders& senders, const QString& backgroundFile,
                  QWidget* parent);

    QComboBox* cmbItem = nullptr;
    PictureButton* lblFix = nullptr;
    PictureButton* lblCancel = nullptr;

    void Fix();

private:
    Senders& senders_;
};

} // namespace tolvar

#pragma once

#include "FloatingPanel.h"

class QLabel;
class QListWidget;

namespace tolvar {

class PictureBox;
class PictureButton;

// picInvList: the 50 inventory slots, the selected slot's picture and the
// use, drop and hide actions.
class InventoryPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit InventoryPanel(QWidget* parent);

    QListWidget* lstInv = nullptr;
    PictureBox* picInvSelected = nullptr;
    QLabel* lblInvSelected = nullptr;
    PictureButton* lblUseItem = nullptr;
    PictureButton* lblDropItem = nullptr;
    PictureButton* lblCancel = nullptr;
};

// picSpellsList: the 20 spell slots and the cast and hide actions.
class SpellPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit SpellPanel(QWidget* parent);

    QListWidget* lstSpells = nullptr;
    QLabel* lblSpellSelected = nullptr;
    PictureButton* lblCast = nullptr;
    PictureButton* lblSpellsCancel = nullptr;
};

} // namespace tolvar

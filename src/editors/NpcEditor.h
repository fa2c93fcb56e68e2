/*
 * Declares the dialog that edits one NPC record held in the shared game state. OpenNpcEditor fills
 * the controls, bar changes refresh the derived labels, and SaveRecord stores and sends the
 * result.
 */
#pragma once

#include "ContentEditorDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QScrollBar;

namespace tolvar {

class PictureBox;
class Previews;
class SurfaceStore;

// frmNpcEditor: one NPC definition.
class NpcEditor : public ContentEditorDialog {
    Q_OBJECT
public:
    // The store is read only during construction, for the sprite count. The previews object is
    // kept by reference and must outlive the dialog.
    NpcEditor(GameState& state, Senders& senders, Prompter& prompter, SurfaceStore& store,
              Previews& previews, QWidget* parent = nullptr);

    QLineEdit* txtAttackSay = nullptr;
    QScrollBar* scrlSprite = nullptr;
    QLabel* lblSprite = nullptr;
    PictureBox* picSprite = nullptr;
    QScrollBar* scrlRange = nullptr;
    QLabel* lblRange = nullptr;
    QScrollBar* scrlStrength = nullptr;
    QLabel* lblStrength = nullptr;
    QScrollBar* scrlDefense = nullptr;
    QLabel* lblDefense = nullptr;
    QScrollBar* scrlSpeed = nullptr;
    QLabel* lblSpeed = nullptr;
    QScrollBar* scrlMagic = nullptr;
    QLabel* lblMagic = nullptr;
    QComboBox* cmbBehavior = nullptr;
    QLabel* lblStartHP = nullptr;
    QLabel* lblExpGiven = nullptr;
    QGroupBox* fraDrop = nullptr;
    QLineEdit* txtChance = nullptr;
    QLineEdit* txtSpawnSecs = nullptr;
    QScrollBar* scrlNum = nullptr;
    QLabel* lblNum = nullptr;
    QLabel* lblItemName = nullptr;
    QScrollBar* scrlValue = nullptr;
    QLabel* lblValue = nullptr;

    // Fills the controls from Npc(EditedNumber).
    void OpenNpcEditor();

protected:
    // Returns false when a typed number does not fit its field, with the record unchanged.
    bool SaveRecord() override;

private:
    // This and ShowExpGiven compute from the bars, not from the stored record, so they follow
    // edits that are not saved yet.
    void ShowStartHP();
    void ShowExpGiven();
    void DropItemChanged(int item);

    Previews& previews_;
};

} // namespace tolvar

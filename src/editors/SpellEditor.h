/*
 * Declares the spell dialog: its controls are public, OpenSpellEditor and SaveRecord move a record
 * in and out of them, and the private handlers keep the preview, frame range and data frames
 * matching the chosen values.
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

// frmSpellEditor: one spell definition with a preview of its animation.
class SpellEditor : public ContentEditorDialog {
    Q_OBJECT
public:
    SpellEditor(GameState& state, Senders& senders, Prompter& prompter, SurfaceStore& store,
                Previews& previews, QWidget* parent = nullptr);

    QComboBox* cmbClassReq = nullptr;
    QScrollBar* scrlLevelReq = nullptr;
    QLabel* lblLevelReq = nullptr;
    QScrollBar* scrlMPReq = nullptr;
    QLabel* lblMPReq = nullptr;
    QScrollBar* scrlPic = nullptr;
    QLabel* lblSpellNum = nullptr;
    // Moves the preview only; SaveRecord does not store it.
    QScrollBar* scrlFrame = nullptr;
    QLabel* lblFrameNum = nullptr;
    PictureBox* picPic = nullptr;
    QComboBox* cmbType = nullptr;
    QGroupBox* fraVitals = nullptr;
    QScrollBar* scrlVitalMod = nullptr;
    QLabel* lblVitalMod = nullptr;
    // Shown in place of fraVitals for the give-item type.
    QGroupBox* fraGiveItem = nullptr;
    QScrollBar* scrlItemNum = nullptr;
    QLabel* lblItemNum = nullptr;
    QScrollBar* scrlItemValue = nullptr;
    QLabel* lblItemValue = nullptr;

    // Fills the controls from Spell(EditedNumber).
    void OpenSpellEditor();

protected:
    bool SaveRecord() override;

private:
    void PicChanged();
    void FrameChanged();
    void TypeChanged();
    void ItemChanged();

    // Both are held by reference and must outlive the dialog.
    SurfaceStore& store_;
    Previews& previews_;
};

} // namespace tolvar

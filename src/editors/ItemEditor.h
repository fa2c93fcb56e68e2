/*
 * Declares the form for one item definition, built on the shared content dialog. OpenItemEditor
 * loads the edited record into the controls, and saving goes through the SaveRecord override. The
 * form needs references to the game state, senders, prompter, surface store and previews when it
 * is made.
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

// frmItemEditor: one item definition; the data frame shown follows the type.
class ItemEditor : public ContentEditorDialog {
    Q_OBJECT
public:
    ItemEditor(GameState& state, Senders& senders, Prompter& prompter, SurfaceStore& store,
               Previews& previews, QWidget* parent = nullptr);

    // The controls are public raw pointers that start null, so they can be used once they have
    // been assigned.
    QScrollBar* scrlPic = nullptr;
    QLabel* lblPic = nullptr;
    PictureBox* picPic = nullptr;
    QComboBox* cmbType = nullptr;
    QGroupBox* fraEquipment = nullptr;
    QScrollBar* scrlDurability = nullptr;
    QLabel* lblDurability = nullptr;
    QScrollBar* scrlStrength = nullptr;
    QLabel* lblStrength = nullptr;
    QGroupBox* fraVitals = nullptr;
    QScrollBar* scrlVitalMod = nullptr;
    QLabel* lblVitalMod = nullptr;
    QGroupBox* fraSpell = nullptr;
    QScrollBar* scrlSpell = nullptr;
    QLabel* lblSpell = nullptr;
    QLabel* lblSpellName = nullptr;

    // Fills the controls from Item(EditedNumber).
    void OpenItemEditor();

protected:
    bool SaveRecord() override;

private:
    void TypeChanged();
    void ShowSpellName();

    // A reference, so the Previews object must outlive this dialog.
    Previews& previews_;
};

} // namespace tolvar

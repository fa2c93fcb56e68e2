/*
 * Builds the spell dialog, fills it from the record at state_.EditedNumber and writes the controls
 * back into that record for sending. The constructor creates the controls and connects the
 * signals; OpenSpellEditor then loads a record, and SaveRecord stores it in state_ and passes its
 * number to senders_. In between, the picture, frame, type and item controls call the private
 * handlers, which keep the preview, the frame range and the two data frames in step. EditedNumber
 * must not change between opening and saving, because both methods read it afresh.
 */
#include "SpellEditor.h"

#include "data/GameState.h"
#include "net/Senders.h"
#include "render/PictureBox.h"
#include "render/Previews.h"
#include "render/SurfaceStore.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace tolvar {

SpellEditor::SpellEditor(GameState& state, Senders& senders, Prompter& prompter,
                         SurfaceStore& store, Previews& previews, QWidget* parent)
    : ContentEditorDialog("frmSpellEditor", QStringLiteral("Spell Editor"), 420, 400, state,
                          senders, prompter, parent),
      store_(store), previews_(previews) {
    AddCommonControls(8, 366);
    AddLabel(this, QStringLiteral("Class"), 8, 36, 64, 22);
    cmbClassReq = AddList(this, "cmbClassReq", 80, 36, 240);

    QGroupBox* data = AddFrame(this, "fraData", QStringLiteral("Data"), 8, 64, 404, 80);
    AddLabel(data, QStringLiteral("Level"), 8, 24, 64, 17);
    scrlLevelReq = AddBar(data, "scrlLevelReq", Qt::Horizontal, 80, 24, 240, 17, 1, 100, 1);
    lblLevelReq = AddLabel(data, QString(), 328, 24, 60, 17, "lblLevelReq");
    AddLabel(data, QStringLiteral("MP"), 8, 48, 64, 17);
    scrlMPReq = AddBar(data, "scrlMPReq", Qt::Horizontal, 80, 48, 240, 17, 0, 1000, 0);
    lblMPReq = AddLabel(data, QString(), 328, 48, 60, 17, "lblMPReq");

    QGroupBox* anim =
        AddFrame(this, "fraAnimation", QStringLiteral("Spell Animation"), 8, 152, 404, 80);
    AddLabel(anim, QStringLiteral("Spell"), 8, 24, 64, 17);
    // The picture bar's maximum is the number of spell strips found.
    scrlPic = AddBar(anim, "scrlPic", Qt::Horizontal, 80, 24, 200, 17, 0, store.SpellPicCount, 1);
    lblSpellNum = AddLabel(anim, QString(), 288, 24, 50, 17, "lblSpellNum");
    AddLabel(anim, QStringLiteral("Frame"), 8, 48, 64, 17);
    scrlFrame = AddBar(anim, "scrlFrame", Qt::Horizontal, 80, 48, 200, 17, 0, 255, 1);
    lblFrameNum = AddLabel(anim, QString(), 288, 48, 50, 17, "lblFrameNum");
    picPic = new PictureBox(anim);
    picPic->setObjectName(QStringLiteral("picPic"));
    picPic->move(350, 28);

    AddLabel(this, QStringLiteral("Type"), 8, 240, 64, 22);
    cmbType = AddList(this, "cmbType", 80, 240, 240);
    // The row index is stored as the spell's Type and compared with SPELL_TYPE_GIVEITEM, so these
    // entries must stay in the order of the type numbers. Filling the list selects row 0 before
    // TypeChanged is connected.
    cmbType->addItems({QStringLiteral("Add HP"), QStringLiteral("Add MP"), QStringLiteral("Add SP"),
                       QStringLiteral("Sub HP"), QStringLiteral("Sub MP"), QStringLiteral("Sub SP"),
                       QStringLiteral("Give Item")});

    fraVitals = AddFrame(this, "fraVitals", QStringLiteral("Vitals Data"), 8, 272, 404, 84);
    AddLabel(fraVitals, QStringLiteral("Vital Mod"), 8, 24, 64, 17);
    scrlVitalMod = AddBar(fraVitals, "scrlVitalMod", Qt::Horizontal, 80, 24, 240, 17, 0, 255, 1);
    lblVitalMod = AddLabel(fraVitals, QString(), 328, 24, 60, 17, "lblVitalMod");

    // Takes the same rectangle as fraVitals (8, 272, 404 by 84), so just one of the two may be
    // visible at a time.
    fraGiveItem = AddFrame(this, "fraGiveItem", QStringLiteral("Give Item "), 8, 272, 404, 84);
    AddLabel(fraGiveItem, QStringLiteral("Item"), 8, 24, 64, 17);
    scrlItemNum =
        AddBar(fraGiveItem, "scrlItemNum", Qt::Horizontal, 80, 24, 240, 17, 1, MAX_ITEMS, 1);
    lblItemNum = AddLabel(fraGiveItem, QString(), 328, 24, 60, 17, "lblItemNum");
    AddLabel(fraGiveItem, QStringLiteral("Value"), 8, 52, 64, 17);
    scrlItemValue =
        AddBar(fraGiveItem, "scrlItemValue", Qt::Horizontal, 80, 52, 240, 17, 0, 32767, 0);
    lblItemValue = AddLabel(fraGiveItem, QString(), 328, 52, 60, 17, "lblItemValue");
    // Matches row 0, "Add HP", on which the type list starts; TypeChanged has not run yet.
    fraGiveItem->hide();

    ShowValueIn(scrlLevelReq, lblLevelReq);
    ShowValueIn(scrlMPReq, lblMPReq);
    ShowValueIn(scrlPic, lblSpellNum);
    ShowValueIn(scrlFrame, lblFrameNum);
    ShowValueIn(scrlVitalMod, lblVitalMod);
    ShowValueIn(scrlItemNum, lblItemNum);
    ShowValueIn(scrlItemValue, lblItemValue);
    // Connected after the controls exist, because the handlers use scrlFrame, *picPic and both
    // data frames without a null test.
    connect(scrlPic, &QScrollBar::valueChanged, this, [this] { PicChanged(); });
    connect(scrlFrame, &QScrollBar::valueChanged, this, [this] { FrameChanged(); });
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
    connect(scrlItemNum, &QScrollBar::valueChanged, this, [this] { ItemChanged(); });
    ItemChanged();
}

void SpellEditor::PicChanged() {
    // A new strip starts at its first frame; the frame bar then learns the
    // strip's length.
    scrlFrame->setValue(0);
    // Needed even after setValue(0): Qt sends no valueChanged when the bar already stands at 0,
    // and the new strip would be neither drawn nor measured. Coming from another frame, the
    // handler runs twice.
    FrameChanged();
}

void SpellEditor::FrameChanged() {
    const int pic = scrlPic->value();
    previews_.ShowSpellEditorPicture(pic, scrlFrame->value(), *picPic);
    if (pic < 1 || pic > store_.SpellPicCount || !store_.SpellSurfaces.inRange(pic))
        return;
    // Frames are TILE_SIZE wide and count from 0, so a strip ten tiles wide gives 9. One narrower
    // than a tile gives -1, which max turns into 0.
    const int lastFrame = store_.SpellSurfaces[pic].Width / TILE_SIZE - 1;
    // If the bar stands beyond the new maximum, Qt lowers its value and sends valueChanged, so
    // this method runs again and draws the frame now selected.
    scrlFrame->setMaximum(std::max(0, lastFrame));
}

void SpellEditor::TypeChanged() {
    const bool giveItem = cmbType->currentIndex() == SPELL_TYPE_GIVEITEM;
    fraVitals->setVisible(!giveItem);
    fraGiveItem->setVisible(giveItem);
}

void SpellEditor::ItemChanged() {
    const int item = scrlItemNum->value();
    fraGiveItem->setTitle(QStringLiteral("Give Item ") + (state_.Item.inRange(item)
                                                              ? state_.Item[item].Name.trimmed()
                                                              : QString()));
}

void SpellEditor::OpenSpellEditor() {
    // Clearing first keeps a second opening from listing the classes twice. Class i lands in row
    // i, below "All Classes" in row 0, so ClassReq serves directly as the row number.
    cmbClassReq->clear();
    cmbClassReq->addItem(QStringLiteral("All Classes"));
    for (int i = 1; i <= state_.ClassCount && state_.Classes.inRange(i); ++i)
        cmbClassReq->addItem(state_.Classes[i].Name.trimmed());

    const SpellRecord& r = state_.Spell[state_.EditedNumber];
    txtName->setText(r.Name.trimmed());
    ShowStoredValue(scrlPic, r.Pic);
    ShowStoredValue(scrlMPReq, r.MPReq);
    SelectRow(cmbClassReq, r.ClassReq);
    ShowStoredValue(scrlLevelReq, r.LevelReq);
    SelectRow(cmbType, r.Type);
    // Data1 is an item number for give-item spells and an amount for the other types, so it goes
    // to a different bar. The bars of the other frame keep their earlier values.
    if (r.Type == SPELL_TYPE_GIVEITEM) {
        ShowStoredValue(scrlItemNum, r.Data1);
        ShowStoredValue(scrlItemValue, r.Data2);
    } else {
        ShowStoredValue(scrlVitalMod, r.Data1);
    }
}

bool SpellEditor::SaveRecord() {
    SpellRecord& r = state_.Spell[state_.EditedNumber];
    r.Name.set(TrimBlanks(txtName->text()));
    r.Pic = static_cast<std::int16_t>(scrlPic->value());
    r.MPReq = static_cast<std::int16_t>(scrlMPReq->value());
    r.ClassReq = static_cast<std::uint8_t>(SelectedRowOr(cmbClassReq, r.ClassReq));
    r.LevelReq = static_cast<std::uint8_t>(scrlLevelReq->value());
    r.Type = static_cast<std::uint8_t>(SelectedRowOr(cmbType, r.Type));
    // Tests the Type stored just above, so a type changed in the dialog decides which bar Data1
    // comes from.
    if (r.Type == SPELL_TYPE_GIVEITEM) {
        r.Data1 = static_cast<std::int16_t>(scrlItemNum->value());
        r.Data2 = static_cast<std::int16_t>(scrlItemValue->value());
    } else {
        // The amount of a give-item spell stays for when it is one again.
        r.Data1 = static_cast<std::int16_t>(scrlVitalMod->value());
    }
    r.Data3 = 0;
    // Receives just the number, so the record in state_ has to be complete by now.
    senders_.SendSaveSpell(state_.EditedNumber);
    return true;
}

} // namespace tolvar

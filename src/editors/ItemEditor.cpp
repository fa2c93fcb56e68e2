/*
 * Edits one item record: its name, picture, type and the numbers that go with that type. The
 * constructor builds the controls and three frames in one place, all hidden. OpenItemEditor then
 * loads the record at state_.EditedNumber, and selecting its type runs TypeChanged, which brings
 * out the matching frame. SaveRecord copies the controls back into the record and sends it. Both
 * look the record up by EditedNumber, so that number must not change while the dialog is open.
 */
#include "ItemEditor.h"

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

ItemEditor::ItemEditor(GameState& state, Senders& senders, Prompter& prompter, SurfaceStore& store,
                       Previews& previews, QWidget* parent)
    : ContentEditorDialog("frmItemEditor", QStringLiteral("Item Editor"), 400, 250, state, senders,
                          prompter, parent),
      previews_(previews) {
    // The buttons' row at 216 leaves 12 pixels under the frames, which end at 108 + 96 = 204.
    AddCommonControls(8, 216);
    AddLabel(this, QStringLiteral("Pic"), 8, 44, 64, 17);
    // The bar's maximum is the number of item pictures found.
    scrlPic = AddBar(this, "scrlPic", Qt::Horizontal, 80, 44, 232, 17, 0, store.ItemPicCount, 0);
    lblPic = AddLabel(this, QStringLiteral("0"), 320, 44, 32, 17, "lblPic");
    picPic = new PictureBox(this);
    picPic->setObjectName(QStringLiteral("picPic"));
    picPic->move(360, 36);
    ShowValueIn(scrlPic, lblPic);
    connect(scrlPic, &QScrollBar::valueChanged, this,
            [this](int value) { previews_.ShowItemEditorPicture(value, *picPic); });

    AddLabel(this, QStringLiteral("Type"), 8, 76, 64, 22);
    cmbType = AddList(this, "cmbType", 80, 76, 232);
    // The row number is saved as the item type, so this order must match the ITEM_TYPE_ values:
    // "None" is row 0 and "Spell" is row 13. A line put in the middle would shift the types after
    // it.
    cmbType->addItems({QStringLiteral("None"), QStringLiteral("Weapon"), QStringLiteral("Armor"),
                       QStringLiteral("Helmet"), QStringLiteral("Shield"),
                       QStringLiteral("Potion Add HP"), QStringLiteral("Potion Add MP"),
                       QStringLiteral("Potion Add SP"), QStringLiteral("Potion Sub HP"),
                       QStringLiteral("Potion Sub MP"), QStringLiteral("Potion Sub SP"),
                       QStringLiteral("Key"), QStringLiteral("Currency"), QStringLiteral("Spell")});
    // Connected after the lines are added: the first line put into an empty list becomes the
    // current row, and that change would run TypeChanged before the frames and labels it uses
    // exist.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });

    fraEquipment =
        AddFrame(this, "fraEquipment", QStringLiteral("Equipment Data"), 8, 108, 384, 96);
    AddLabel(fraEquipment, QStringLiteral("Durability"), 8, 24, 72, 17);
    // OpenItemEditor loads this bar only for stored equipment, so an item of another type that is
    // turned into equipment starts from the 50 given here.
    scrlDurability =
        AddBar(fraEquipment, "scrlDurability", Qt::Horizontal, 88, 24, 232, 17, 0, 2000, 50);
    lblDurability = AddLabel(fraEquipment, QString(), 328, 24, 48, 17, "lblDurability");
    AddLabel(fraEquipment, QStringLiteral("Strength"), 8, 56, 72, 17);
    scrlStrength = AddBar(fraEquipment, "scrlStrength", Qt::Horizontal, 88, 56, 232, 17, 0, 255, 1);
    lblStrength = AddLabel(fraEquipment, QString(), 328, 56, 48, 17, "lblStrength");

    fraVitals = AddFrame(this, "fraVitals", QStringLiteral("Vitals Data"), 8, 108, 384, 96);
    AddLabel(fraVitals, QStringLiteral("Vital Mod"), 8, 24, 72, 17);
    scrlVitalMod = AddBar(fraVitals, "scrlVitalMod", Qt::Horizontal, 88, 24, 232, 17, 0, 255, 1);
    lblVitalMod = AddLabel(fraVitals, QString(), 328, 24, 48, 17, "lblVitalMod");

    fraSpell = AddFrame(this, "fraSpell", QStringLiteral("Spell Data"), 8, 108, 384, 96);
    AddLabel(fraSpell, QStringLiteral("Name"), 8, 24, 72, 17);
    lblSpellName = AddLabel(fraSpell, QString(), 88, 24, 288, 17, "lblSpellName");
    AddLabel(fraSpell, QStringLiteral("Num"), 8, 56, 72, 17);
    scrlSpell = AddBar(fraSpell, "scrlSpell", Qt::Horizontal, 88, 56, 232, 17, 1, MAX_SPELLS, 1);
    lblSpell = AddLabel(fraSpell, QString(), 328, 56, 48, 17, "lblSpell");

    ShowValueIn(scrlDurability, lblDurability);
    ShowValueIn(scrlStrength, lblStrength);
    ShowValueIn(scrlVitalMod, lblVitalMod);
    ShowValueIn(scrlSpell, lblSpell);
    connect(scrlSpell, &QScrollBar::valueChanged, this, [this] { ShowSpellName(); });
    fraEquipment->hide();
    fraVitals->hide();
    fraSpell->hide();
}

void ItemEditor::ShowSpellName() {
    // The bar is built for 1..MAX_SPELLS, but ShowStoredValue can widen it for a stored number
    // outside that range; the check then gives an empty name instead of reading past the table.
    const int spell = scrlSpell->value();
    lblSpellName->setText(state_.Spell.inRange(spell) ? state_.Spell[spell].Name.trimmed()
                                                      : QString());
}

void ItemEditor::TypeChanged() {
    const int type = cmbType->currentIndex();
    fraEquipment->setVisible(IsEquipment(type));
    fraVitals->setVisible(IsPotion(type));
    fraSpell->setVisible(type == ITEM_TYPE_SPELL);
    // A frame that comes into view shows its bars' values as they stand.
    lblDurability->setText(QString::number(scrlDurability->value()));
    lblStrength->setText(QString::number(scrlStrength->value()));
    lblVitalMod->setText(QString::number(scrlVitalMod->value()));
    lblSpell->setText(QString::number(scrlSpell->value()));
    ShowSpellName();
}

void ItemEditor::OpenItemEditor() {
    const ItemRecord& r = state_.Item[state_.EditedNumber];
    txtName->setText(r.Name.trimmed());
    ShowStoredValue(scrlPic, r.Pic);
    // SelectRow raises the change event even when the row stays the same. A record of type 0 needs
    // that, as the list already stands on row 0 and TypeChanged would otherwise not run.
    SelectRow(cmbType, r.Type);
    if (IsEquipment(r.Type)) {
        // A stored durability of 3000 widens the 0..2000 bar, so saving without touching it writes
        // 3000 again.
        ShowStoredValue(scrlDurability, r.Data1);
        ShowStoredValue(scrlStrength, r.Data2);
    } else if (IsPotion(r.Type)) {
        ShowStoredValue(scrlVitalMod, r.Data1);
    } else if (r.Type == ITEM_TYPE_SPELL) {
        ShowStoredValue(scrlSpell, r.Data1);
    }
    previews_.ShowItemEditorPicture(scrlPic->value(), *picPic);
}

bool ItemEditor::SaveRecord() {
    ItemRecord& r = state_.Item[state_.EditedNumber];
    // Cleared first, so that numbers of the former type do not stay behind: a weapon turned into a
    // potion keeps no strength in Data2. Data3 is not set again below.
    r.Data1 = r.Data2 = r.Data3 = 0;
    r.Name.set(TrimBlanks(txtName->text()));
    r.Pic = static_cast<std::int16_t>(scrlPic->value());
    // With no row selected the type already in the record is kept, so r.Type must still hold the
    // old value here. The branches below then go by the new type.
    r.Type = static_cast<std::uint8_t>(SelectedRowOr(cmbType, r.Type));
    if (IsEquipment(r.Type)) {
        r.Data1 = static_cast<std::int16_t>(scrlDurability->value());
        r.Data2 = static_cast<std::int16_t>(scrlStrength->value());
    } else if (IsPotion(r.Type)) {
        r.Data1 = static_cast<std::int16_t>(scrlVitalMod->value());
    } else if (r.Type == ITEM_TYPE_SPELL) {
        r.Data1 = static_cast<std::int16_t>(scrlSpell->value());
    }
    senders_.SendSaveItem(state_.EditedNumber);
    return true;
}

} // namespace tolvar

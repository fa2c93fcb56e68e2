/*
 * Edits one NPC record through bars, text boxes and a list, and sends it once it is stored. The
 * constructor builds the controls and connects the bars to the labels and the sprite preview that
 * depend on them. OpenNpcEditor then loads the record numbered state_.EditedNumber, and SaveRecord
 * writes the controls back to the record under that number. EditedNumber must therefore be set
 * before the form is filled and must not change until the record is saved.
 */
#include "NpcEditor.h"

#include "NumberText.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "net/Senders.h"
#include "render/PictureBox.h"
#include "render/Previews.h"
#include "render/SurfaceStore.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <limits>

namespace tolvar {

namespace {

// Describes one labelled bar for the loop in the constructor. The bar and label entries point at
// the dialog's member pointers, so the loop can store each new widget in its member.
struct BarRow {
    QScrollBar** bar;
    QLabel** label;
    const char* barName;
    const char* labelName;
    const char* caption;
    int value;
};

} // namespace

NpcEditor::NpcEditor(GameState& state, Senders& senders, Prompter& prompter, SurfaceStore& store,
                     Previews& previews, QWidget* parent)
    : ContentEditorDialog("frmNpcEditor", QStringLiteral("Npc Editor"), 420, 520, state, senders,
                          prompter, parent),
      previews_(previews) {
    AddCommonControls(8, 486);
    AddLabel(this, QStringLiteral("Say"), 8, 36, 64, 22);
    txtAttackSay = AddTextBox(this, "txtAttackSay", QString(), 80, 36, width() - 88, 22);

    // The sprite bar's maximum is the number of sprite sheets found.
    const BarRow rows[] = {
        {&scrlSprite, &lblSprite, "scrlSprite", "lblSprite", "Sprite", 0},
        {&scrlRange, &lblRange, "scrlRange", "lblRange", "Range", 1},
        {&scrlStrength, &lblStrength, "scrlStrength", "lblStrength", "Strength", 0},
        {&scrlDefense, &lblDefense, "scrlDefense", "lblDefense", "Defense", 0},
        {&scrlSpeed, &lblSpeed, "scrlSpeed", "lblSpeed", "Speed", 0},
        {&scrlMagic, &lblMagic, "scrlMagic", "lblMagic", "Magic", 0},
    };
    // The running top edge of the rows. Six bars at 28 pixels each take it from 72 to 240, where
    // the behavior list begins, so another row in the table pushes everything below it down.
    int y = 72;
    for (const BarRow& row : rows) {
        AddLabel(this, QString::fromLatin1(row.caption), 8, y, 64, 17);
        *row.bar = AddBar(this, row.barName, Qt::Horizontal, 80, y, 240, 17, 0, 255, row.value);
        *row.label = AddLabel(this, QString(), 328, y, 40, 17, row.labelName);
        ShowValueIn(*row.bar, *row.label);
        y += 28;
    }
    // Replaces the maximum of 255 that the loop gave every bar.
    scrlSprite->setMaximum(store.SpriteCount);
    picSprite = new PictureBox(this);
    picSprite->setObjectName(QStringLiteral("picSprite"));
    picSprite->move(376, 64);
    // Speed and magic are shown as stored and cannot be changed here.
    scrlSpeed->setEnabled(false);
    scrlMagic->setEnabled(false);

    AddLabel(this, QStringLiteral("Behavior"), 8, y, 64, 22);
    // The row index is the stored behavior number, from 0 for "Attack on sight" to 4 for "Guard".
    // Reordering the entries would change the meaning of saved records.
    cmbBehavior = AddList(this, "cmbBehavior", 80, y, 240);
    cmbBehavior->addItems({QStringLiteral("Attack on sight"),
                           QStringLiteral("Attack when attacked"), QStringLiteral("Friendly"),
                           QStringLiteral("Shop keeper"), QStringLiteral("Guard")});
    y += 32;
    AddLabel(this, QStringLiteral("Start HP"), 8, y, 64, 17);
    // The "0" here and in the experience label is already right for strength and defense bars that
    // start at 0. A bar emits valueChanged only when its value really changes, so loading a 0
    // would not refresh them.
    lblStartHP = AddLabel(this, QStringLiteral("0"), 80, y, 100, 17, "lblStartHP");
    AddLabel(this, QStringLiteral("Exp Given"), 200, y, 72, 17);
    lblExpGiven = AddLabel(this, QStringLiteral("0"), 280, y, 100, 17, "lblExpGiven");
    y += 28;

    fraDrop = AddFrame(this, "fraDrop", QStringLiteral("Drop Item Data"), 8, y, 404, 160);
    AddLabel(fraDrop, QStringLiteral("Drop Item Chance 1 out of"), 8, 24, 200, 22);
    txtChance = AddTextBox(fraDrop, "txtChance", QStringLiteral("0"), 216, 24, 180, 22);
    AddLabel(fraDrop, QStringLiteral("Spawn Rate (in seconds)"), 8, 52, 200, 22);
    txtSpawnSecs = AddTextBox(fraDrop, "txtSpawnSecs", QStringLiteral("0"), 216, 52, 180, 22);
    AddLabel(fraDrop, QStringLiteral("Item"), 8, 80, 64, 17);
    lblItemName = AddLabel(fraDrop, QString(), 80, 80, 316, 17, "lblItemName");
    AddLabel(fraDrop, QStringLiteral("Num"), 8, 104, 64, 17);
    scrlNum = AddBar(fraDrop, "scrlNum", Qt::Horizontal, 80, 104, 240, 17, 0, 255, 1);
    lblNum = AddLabel(fraDrop, QString(), 328, 104, 60, 17, "lblNum");
    AddLabel(fraDrop, QStringLiteral("Value"), 8, 128, 64, 17);
    scrlValue = AddBar(fraDrop, "scrlValue", Qt::Horizontal, 80, 128, 240, 17, 0, 255, 1);
    lblValue = AddLabel(fraDrop, QString(), 328, 128, 60, 17, "lblValue");
    ShowValueIn(scrlNum, lblNum);
    ShowValueIn(scrlValue, lblValue);

    connect(scrlSprite, &QScrollBar::valueChanged, this,
            [this](int value) { previews_.ShowNpcEditorSprite(value, *picSprite); });
    // Strength and defense are both factors of the two products, so a change of either one
    // refreshes both labels.
    connect(scrlStrength, &QScrollBar::valueChanged, this, [this] {
        ShowStartHP();
        ShowExpGiven();
    });
    connect(scrlDefense, &QScrollBar::valueChanged, this, [this] {
        ShowStartHP();
        ShowExpGiven();
    });
    connect(scrlSpeed, &QScrollBar::valueChanged, this, [this] { ShowExpGiven(); });
    connect(scrlNum, &QScrollBar::valueChanged, this, [this](int v) { DropItemChanged(v); });
    // The bar was set to 1 before the connection was made, and setting it to 1 again emits
    // nothing. This direct call shows the name of item 1 from the start.
    DropItemChanged(scrlNum->value());
}

void NpcEditor::ShowStartHP() {
    // Up to 255 x 255: computed wide so nothing overflows.
    const std::int64_t hp = std::int64_t{scrlStrength->value()} * scrlDefense->value();
    lblStartHP->setText(QString::number(hp));
}

// Twice the start HP: strength 20 and defense 10 give 400, and the largest result for bars up to
// 255 is 255 * 255 * 2 = 130050.
void NpcEditor::ShowExpGiven() {
    const std::int64_t exp = std::int64_t{scrlStrength->value()} * scrlDefense->value() * 2;
    lblExpGiven->setText(QString::number(exp));
}

// The bar's range is fixed at 255 and is not tied to the item table, so the number is checked
// before the lookup.
void NpcEditor::DropItemChanged(int item) {
    // At 0 the name stays as it was.
    if (item > 0 && state_.Item.inRange(item))
        lblItemName->setText(state_.Item[item].Name.trimmed());
}

// Setting the bars also drives the connected labels and the preview, so the derived values need no
// separate refresh here.
void NpcEditor::OpenNpcEditor() {
    const NpcRecord& r = state_.Npc[state_.EditedNumber];
    txtName->setText(r.Name.trimmed());
    txtAttackSay->setText(r.AttackSay.trimmed());
    ShowStoredValue(scrlSprite, r.Sprite);
    ShowStoredValue(scrlRange, r.Range);
    ShowStoredValue(scrlStrength, r.Str);
    ShowStoredValue(scrlDefense, r.Def);
    ShowStoredValue(scrlSpeed, r.Speed);
    ShowStoredValue(scrlMagic, r.Magi);
    SelectRow(cmbBehavior, r.Behavior);
    txtSpawnSecs->setText(QString::number(r.SpawnSecs));
    txtChance->setText(QString::number(r.DropChance));
    ShowStoredValue(scrlNum, r.DropItem);
    ShowStoredValue(scrlValue, r.DropItemValue);
}

// Both typed numbers are checked before the record is touched, so a refusal leaves it as it was
// and sends nothing. Text without a leading number counts as 0 and is accepted.
bool NpcEditor::SaveRecord() {
    const auto chance = WholeNumberIn(txtChance->text(), std::numeric_limits<std::int16_t>::min(),
                                      std::numeric_limits<std::int16_t>::max());
    if (!chance) {
        prompter_.Inform(
            QStringLiteral("The drop item chance must be a number from -32768 to 32767."),
            ApplicationTitle());
        txtChance->setFocus();
        return false;
    }
    const auto spawn = WholeNumberIn(txtSpawnSecs->text(), std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    if (!spawn) {
        prompter_.Inform(
            QStringLiteral("The spawn rate must be a number from -2147483648 to 2147483647."),
            ApplicationTitle());
        txtSpawnSecs->setFocus();
        return false;
    }
    // The checks above limit the chance to 16 bits and the spawn rate to 32 bits, which makes the
    // casts below exact.
    NpcRecord& r = state_.Npc[state_.EditedNumber];
    r.Name.set(TrimBlanks(txtName->text()));
    r.AttackSay.set(TrimBlanks(txtAttackSay->text()));
    r.Sprite = static_cast<std::int16_t>(scrlSprite->value());
    r.Range = static_cast<std::uint8_t>(scrlRange->value());
    r.Str = static_cast<std::uint8_t>(scrlStrength->value());
    r.Def = static_cast<std::uint8_t>(scrlDefense->value());
    r.Speed = static_cast<std::uint8_t>(scrlSpeed->value());
    r.Magi = static_cast<std::uint8_t>(scrlMagic->value());
    // With no row selected, the behavior already in the record is kept.
    r.Behavior = static_cast<std::uint8_t>(SelectedRowOr(cmbBehavior, r.Behavior));
    r.DropChance = static_cast<std::int16_t>(*chance);
    r.SpawnSecs = static_cast<std::int32_t>(*spawn);
    r.DropItem = static_cast<std::uint8_t>(scrlNum->value());
    r.DropItemValue = static_cast<std::int16_t>(scrlValue->value());
    // Sent by number, so it has to follow the assignments above.
    senders_.SendSaveNpc(state_.EditedNumber);
    return true;
}

} // namespace tolvar

/*
 * Builds the map properties form, fills it from state_.Map and writes the edited values back into
 * that same record. The constructor creates the controls and then calls Load, which copies the
 * record into them and adds the rows of the shop and NPC lists. The Ok button runs Ok(), which
 * checks the seven numeric boxes as a group, stores the fields and turns the five NPC boxes into
 * the map's NPC slots. In the shop and NPC lists the row index is the record number itself, with
 * row 0 meaning none, so the order of the rows must match the tables.
 */
#include "MapPropertiesDialog.h"

#include "NumberText.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "net/HandlerHost.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <optional>

namespace tolvar {

namespace {

// Row 0 of an NPC box, "No NPC". A box with no selection has index -1, so the test "> kNoEntry" is
// true only for a real NPC row.
constexpr int kNoEntry = 0;

// Load builds the list rows with this and NamesNobody takes them apart again, so the colon after
// the number must stay. Numbered(12, "Guard") gives "12: Guard".
QString Numbered(int n, const QString& name) {
    return QString::number(n) + QStringLiteral(": ") + name;
}

// An entry "n: " whose name part is empty: the NPC has no name.
bool NamesNobody(const QString& entryText) {
    // Trimming turns "12: " into "12:", whose colon at index 2 is the last of 3 characters, so the
    // entry is nameless. The first colon is the one after the number, so a name that itself ends
    // in a colon still counts as a name. "No NPC" has no colon, gives -1 and is not matched.
    const QString text = TrimBlanks(entryText);
    const auto colon = text.indexOf(QLatin1Char(':'));
    return colon >= 0 && colon == text.size() - 1;
}

} // namespace

MapPropertiesDialog::MapPropertiesDialog(GameState& state, Prompter& prompter, QWidget* parent)
    : EditorDialog("frmMapProperties", QStringLiteral("Map Properties"), 498, 410, parent),
      state_(state), prompter_(prompter) {
    QLabel* nameLabel = AddLabel(this, QStringLiteral("Name"), 16, 8, 50, 20);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(12);
    nameLabel->setFont(arial);
    txtName = AddTextBox(this, "txtName", QString(), 72, 8, 201, 20);

    QGroupBox* links = AddFrame(this, "fraMapLinks", QStringLiteral("Map Links"), 8, 40, 193, 113);
    lblMap = AddLabel(links, QString(), 16, 16, 161, 17, "lblMap");
    txtUp = AddTextBox(links, "txtUp", QStringLiteral("0"), 72, 32, 49, 22, true);
    txtLeft = AddTextBox(links, "txtLeft", QStringLiteral("0"), 16, 56, 49, 22, true);
    txtRight = AddTextBox(links, "txtRight", QStringLiteral("0"), 128, 56, 49, 22, true);
    txtDown = AddTextBox(links, "txtDown", QStringLiteral("0"), 72, 80, 49, 22, true);

    QGroupBox* boot =
        AddFrame(this, "fraBootSettings", QStringLiteral("Boot Settings"), 8, 160, 193, 137);
    AddLabel(boot, QStringLiteral("Boot Map"), 16, 24, 72, 22);
    AddLabel(boot, QStringLiteral("Boot X"), 24, 56, 64, 22);
    AddLabel(boot, QStringLiteral("Boot Y"), 24, 88, 64, 22);
    txtBootMap = AddTextBox(boot, "txtBootMap", QStringLiteral("0"), 96, 24, 49, 22, true);
    txtBootX = AddTextBox(boot, "txtBootX", QStringLiteral("0"), 96, 56, 49, 22, true);
    txtBootY = AddTextBox(boot, "txtBootY", QStringLiteral("0"), 96, 88, 49, 22, true);

    QGroupBox* npcs = AddFrame(this, "fraNpcs", QStringLiteral("NPCs"), 208, 40, 281, 185);
    // The boxes are all created under one name, so the "index" property, 1 to 5, tells them apart.
    // They stand 32 pixels apart: the fifth is at 24 + 32 * 4 = 152.
    for (int k = 0; k < 5; ++k) {
        cmbNpc[static_cast<std::size_t>(k)] = AddList(npcs, "cmbNpc", 8, 24 + 32 * k, 265);
        cmbNpc[static_cast<std::size_t>(k)]->setProperty("index", k + 1);
    }

    QGroupBox* settings =
        AddFrame(this, "fraMapSettings", QStringLiteral("Map Settings"), 208, 232, 281, 137);
    AddLabel(settings, QStringLiteral("Moral"), 8, 24, 50, 22);
    cmbMoral = AddList(settings, "cmbMoral", 64, 24, 161);
    cmbMoral->addItems({QStringLiteral("None"), QStringLiteral("Safe Zone")});
    AddLabel(settings, QStringLiteral("Shop"), 8, 56, 50, 22);
    cmbShop = AddList(settings, "cmbShop", 64, 56, 161);
    AddLabel(settings, QStringLiteral("Music"), 8, 96, 50, 17);
    scrlMusic = AddBar(settings, "scrlMusic", Qt::Horizontal, 64, 96, 161, 17, 0, 255, 0);
    lblMusic = AddLabel(settings, QStringLiteral("0"), 232, 96, 41, 17, "lblMusic");
    ShowValueIn(scrlMusic, lblMusic);

    cmdOk = AddButton(this, "cmdOk", QStringLiteral("Ok"), 8, 376, 193, 25);
    cmdCancel = AddButton(this, "cmdCancel", QStringLiteral("Cancel"), 296, 376, 193, 25);
    // The dialog is accepted only when Ok() returns true. After a refusal it stays open with the
    // typed text still in the boxes.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (Ok())
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    // Comes last because Load writes into the controls created above.
    Load();
}

// Meant to run once for each dialog: it appends rows to the shop and NPC lists without clearing
// them, so a second call would double the rows and break the match between row and record number.
void MapPropertiesDialog::Load() {
    const MapRecord& map = state_.Map;
    txtName->setText(map.Name.trimmed());
    txtUp->setText(QString::number(map.Up));
    txtDown->setText(QString::number(map.Down));
    txtLeft->setText(QString::number(map.Left));
    txtRight->setText(QString::number(map.Right));
    // A moral the list does not know shows no entry and is kept on "Ok".
    SelectRow(cmbMoral, map.Moral);
    SetBarValue(scrlMusic, map.Music);
    txtBootMap->setText(QString::number(map.BootMap));
    txtBootX->setText(QString::number(map.BootX));
    txtBootY->setText(QString::number(map.BootY));

    // Goes in first so that shop i lands on row i. The rows must exist before SelectRow can pick
    // one.
    cmbShop->addItem(QStringLiteral("No Shop"));
    for (int i = 1; i <= MAX_SHOPS; ++i)
        cmbShop->addItem(Numbered(i, state_.Shop[i].Name.trimmed()));
    SelectRow(cmbShop, map.Shop);

    // One list of lines serves all NPC boxes. "No NPC" takes row 0 and NPC i takes row i, which
    // lets Ok() store a box's current index directly as the NPC number.
    QStringList npcLines{QStringLiteral("No NPC")};
    for (int i = 1; i <= MAX_NPCS; ++i)
        npcLines << Numbered(i, state_.Npc[i].Name.trimmed());
    for (int k = 1; k <= MAX_MAP_NPCS; ++k) {
        // Slots count from 1 and boxes from 0. The array has five boxes, so MAX_MAP_NPCS must not
        // exceed 5.
        QComboBox* box = cmbNpc[static_cast<std::size_t>(k - 1)];
        box->addItems(npcLines);
        SelectRow(box, map.Npc[k]);
    }

    // Without a local player there is no index to look up, and the label shows map 0.
    const int mapNumber =
        state_.HasLocalPlayer() ? state_.GetPlayerMap(state_.LocalPlayerIndex) : 0;
    lblMap->setText(QStringLiteral("Current map: ") + QString::number(mapNumber));
}

bool MapPropertiesDialog::Ok() {
    // Numbers that do not fit their fields are refused before anything is
    // stored, and the dialog stays open to correct them.
    struct Field {
        QLineEdit* box;
        std::int64_t lo, hi;
        const char* what;
    };
    // The order here fixes the meaning of values[0] to values[6] below: up, down, left, right,
    // boot map, boot X, boot Y. A new row must be matched there and in the size of the array. The
    // limits are those of the 16-bit and 8-bit fields, so the later casts lose nothing.
    const Field fields[] = {
        {txtUp, -32768, 32767, "The up link"},
        {txtDown, -32768, 32767, "The down link"},
        {txtLeft, -32768, 32767, "The left link"},
        {txtRight, -32768, 32767, "The right link"},
        {txtBootMap, -32768, 32767, "The boot map"},
        {txtBootX, 0, 255, "Boot X"},
        {txtBootY, 0, 255, "Boot Y"},
    };
    std::array<std::int64_t, 7> values{};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const Field& f = fields[i];
        // A box without a leading number reads as 0 and passes. "40000" in the up box exceeds
        // 32767, so the user is told the range and the focus moves to that box. The first bad box
        // ends the check.
        const auto value = WholeNumberIn(f.box->text(), f.lo, f.hi);
        if (!value) {
            prompter_.Inform(
                QString::fromLatin1(f.what) +
                    QStringLiteral(" must be a number from %1 to %2.").arg(f.lo).arg(f.hi),
                ApplicationTitle());
            f.box->setFocus();
            return false;
        }
        values[i] = *value;
    }

    MapRecord& map = state_.Map;
    map.Name.set(TrimBlanks(txtName->text()));
    map.Up = static_cast<std::int16_t>(values[0]);
    map.Down = static_cast<std::int16_t>(values[1]);
    map.Left = static_cast<std::int16_t>(values[2]);
    map.Right = static_cast<std::int16_t>(values[3]);
    // SelectedRowOr falls back to the stored value when no row is selected, here and for the shop.
    map.Moral = static_cast<std::uint8_t>(SelectedRowOr(cmbMoral, map.Moral));
    map.Music = static_cast<std::uint8_t>(scrlMusic->value());
    map.BootMap = static_cast<std::int16_t>(values[4]);
    map.BootX = static_cast<std::uint8_t>(values[5]);
    map.BootY = static_cast<std::uint8_t>(values[6]);
    map.Shop = static_cast<std::uint8_t>(SelectedRowOr(cmbShop, map.Shop));

    // A chosen NPC without a name is no NPC.
    for (QComboBox* box : cmbNpc)
        if (box->currentIndex() > kNoEntry && NamesNobody(box->currentText()))
            box->setCurrentIndex(kNoEntry);

    // Counts the unbroken run of chosen boxes from the first one. With rows 3, 0, 7, 0, 0 the
    // count is 1.
    int count = 0;
    while (count < MAX_MAP_NPCS &&
           cmbNpc[static_cast<std::size_t>(count)]->currentIndex() > kNoEntry)
        ++count;
    state_.MapNpcCount = count;
    bool chosenAfterGap = false;
    // Box number count is already known to be empty, so the search starts one after it. In the
    // example above, index 2 holds 7 and the gap is reported. With an empty first box the count is
    // 0 and the other message is shown.
    for (int k = count + 1; k < MAX_MAP_NPCS; ++k)
        chosenAfterGap |= cmbNpc[static_cast<std::size_t>(k)]->currentIndex() > kNoEntry;
    if (chosenAfterGap) {
        prompter_.Inform(count > 0
                             ? QStringLiteral("There cannot be empty spaces in between NPC slots")
                             : QStringLiteral("Clear all NPC slots"),
                         ApplicationTitle());
        return false;
    }
    // An index of -1, no selection, is stored as 0, the same as "No NPC".
    for (int k = 1; k <= MAX_MAP_NPCS; ++k)
        map.Npc[k] = static_cast<std::uint8_t>(
            std::max(0, cmbNpc[static_cast<std::size_t>(k - 1)]->currentIndex()));
    Call(PlaceMapNameCaption);
    return true;
}

} // namespace tolvar

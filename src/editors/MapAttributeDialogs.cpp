/*
 * Four modal dialogs collect the numbers for the next map attribute painted and leave them in the
 * shared EditorState. Each constructor builds the controls, turns the bars into pickers with
 * MakePicker and connects the signals; change handlers keep labels and previews in step with the
 * bars. Ok copies the controls into the EditorData fields and only then calls accept, so the
 * values are in place when the modal call returns. What a field means depends on the dialog that
 * wrote it last, so the caller must know which one it opened.
 */
#include "MapAttributeDialogs.h"

#include "EditorState.h"
#include "NumberText.h"
#include "data/GameState.h"
#include "render/PictureBox.h"
#include "render/Previews.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include <limits>

namespace tolvar {

namespace {

// Between a picker bar and its number.
constexpr int PICKER_GAP = 4;

// The warp target map as typed; anything outside 1..MAX_MAPS is not a map.
std::optional<std::int64_t> WarpMap(const QString& text) {
    return WholeNumberIn(text, 1, MAX_MAPS);
}

// Gives an empty name for a number outside the item table, so the dialogs can pass a bar's value
// without checking it.
QString ItemName(const GameState& state, int item) {
    return state.Item.inRange(item) ? state.Item[item].Name.trimmed() : QString();
}

// One step per notch of the wheel: turned away from the player it raises
// the number, as Up and Page Up do (the bar's own wheel moves three steps
// the other way).
class WheelSteps : public QObject {
public:
    // The bar is the parent, so this object lives exactly as long as the bar it filters, and
    // MakePicker need not keep the pointer.
    explicit WheelSteps(QScrollBar* bar) : QObject(bar), bar_(bar) {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Other events, such as keys and mouse clicks, go on to the bar unchanged.
        if (watched != bar_ || event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // A sideways wheel to the right counts as up (its delta is negative).
        pending_ += delta.y() != 0 ? delta.y() : -delta.x();
        // Qt reports 120 for one notch of an ordinary wheel, while finer devices send smaller
        // parts. Three events of 50 add up to 150, which gives one step and leaves 30 for the next
        // event. Division rounds towards zero, so -150 gives -1 and leaves -30.
        const int steps = pending_ / 120;
        pending_ -= steps * 120;
        // setValue holds the result within the bar's range, so turning past an end stops at that
        // end.
        if (steps != 0)
            bar_->setValue(bar_->value() + steps * bar_->singleStep());
        // Returning true keeps the event from the bar, whose own wheel handling would otherwise
        // move it a second time.
        event->accept();
        return true;
    }

private:
    QScrollBar* bar_;
    // The part of a notch not yet turned into a step, between -119 and 119 after each event.
    int pending_ = 0;
};

// A bar the player picks a number with. It takes the focus on a click or
// Tab, so that the arrow keys step it by one and the Page keys by
// `pageStep`; the number beside it has room for `widest` in the dialog's
// font and keeps clear of the bar.
void MakePicker(QScrollBar* bar, QLabel* number, int pageStep, const QString& widest) {
    bar->setFocusPolicy(Qt::StrongFocus);
    // A QScrollBar starts with inverted controls, where Up and Page Up lower the value; switched
    // off, they raise it.
    bar->setInvertedControls(false);
    bar->setPageStep(pageStep);
    // The change signal also comes while the thumb is dragged, so numbers and previews follow it
    // before it is released.
    bar->setTracking(true);
    new WheelSteps(bar);
    const QFontMetrics metrics(number->font());
    const QRect r = bar->geometry();
    const int height = std::max(r.height(), metrics.height() + 2);
    // The width never drops below the one the label was built with; it grows only when the font
    // needs more for `widest`.
    const int width = std::max(number->width(), metrics.horizontalAdvance(widest) + 6);
    // QRect::right() is the last pixel inside the bar, hence the + 1: a bar at x 48, 217 wide,
    // ends at 264 and its number starts at 269. The number is centred on the bar's height: 20 high
    // beside a 17 high bar at y 40, it starts at 40 + (17 - 20) / 2 = 39.
    number->setGeometry(r.right() + 1 + PICKER_GAP, r.top() + (r.height() - height) / 2, width,
                        height);
}

} // namespace

// --- frmMapWarp ---------------------------------------------------------

MapWarpDialog::MapWarpDialog(EditorState& editor, QWidget* parent)
    : EditorDialog("frmMapWarp", QStringLiteral("Map Warp"), 314, 130, parent), editor_(editor) {
    AddLabel(this, QStringLiteral("Map"), 8, 8);
    txtMap = AddTextBox(this, "txtMap", QStringLiteral("1"), 48, 8, 257, 22, true);
    AddLabel(this, QStringLiteral("X"), 8, 40);
    // Tile positions count from 0 up to and including MAX_MAPX, unlike map numbers, which start at
    // 1.
    scrlX = AddBar(this, "scrlX", Qt::Horizontal, 48, 40, 217, 17, 0, MAX_MAPX, 0);
    lblX = AddLabel(this, QStringLiteral("0"), 272, 40, 33, 17, "lblX");
    AddLabel(this, QStringLiteral("Y"), 8, 64);
    scrlY = AddBar(this, "scrlY", Qt::Horizontal, 48, 64, 217, 17, 0, MAX_MAPY, 0);
    lblY = AddLabel(this, QStringLiteral("0"), 272, 64, 33, 17, "lblY");
    cmdOk = AddButton(this, "cmdOk", QStringLiteral("Ok"), 8, 96, 137, 25);
    cmdCancel = AddButton(this, "cmdCancel", QStringLiteral("Cancel"), 168, 96, 137, 25);
    MakePicker(scrlX, lblX, 4, QString::number(MAX_MAPX));
    MakePicker(scrlY, lblY, 4, QString::number(MAX_MAPX));
    ShowValueIn(scrlX, lblX);
    ShowValueIn(scrlY, lblY);
    connect(txtMap, &QLineEdit::textChanged, this, [this] { MapTextChanged(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// setText raises textChanged again, so this method runs a second time inside itself; that call
// finds "1" valid and changes nothing, which ends the chain. Typing 0, for example, passes through
// here twice.
void MapWarpDialog::MapTextChanged() {
    // The box always holds a map number: anything else turns into "1" at once.
    if (!WarpMap(txtMap->text()))
        txtMap->setText(QStringLiteral("1"));
}

void MapWarpDialog::Ok() {
    // MapTextChanged already keeps a valid map number in the box; value_or covers the empty
    // optional without a separate branch.
    editor_.EditorData1 = static_cast<std::int32_t>(WarpMap(txtMap->text()).value_or(1));
    editor_.EditorData2 = scrlX->value();
    editor_.EditorData3 = scrlY->value();
    accept();
}

// --- frmMapItem ---------------------------------------------------------

MapItemDialog::MapItemDialog(EditorState& editor, const GameState& state, Previews& previews,
                             QWidget* parent)
    : EditorDialog("frmMapItem", QStringLiteral("Map Item"), 338, 129, parent), editor_(editor),
      state_(state), previews_(previews) {
    picPreview = new PictureBox(this);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->move(304, 3);
    AddLabel(this, QStringLiteral("Item"), 8, 8);
    lblName = AddLabel(this, QString(), 56, 8, 241, 25, "lblName");
    AddLabel(this, QStringLiteral("Item"), 8, 40);
    scrlItem = AddBar(this, "scrlItem", Qt::Horizontal, 56, 40, 217, 17, 1, MAX_ITEMS, 1);
    lblItem = AddLabel(this, QStringLiteral("1"), 272, 40, 57, 17, "lblItem");
    AddLabel(this, QStringLiteral("Value"), 8, 64);
    scrlValue = AddBar(this, "scrlValue", Qt::Horizontal, 56, 64, 217, 17, 1,
                       std::numeric_limits<std::int16_t>::max(), 1);
    lblValue = AddLabel(this, QStringLiteral("1"), 272, 64, 57, 17, "lblValue");
    cmdOk = AddButton(this, "cmdOk", QStringLiteral("Ok"), 8, 96, 153, 25);
    cmdCancel = AddButton(this, "cmdCancel", QStringLiteral("Cancel"), 176, 96, 153, 25);
    MakePicker(scrlItem, lblItem, 10, QString::number(MAX_ITEMS));
    // The room is measured for 32767, the top of the bar, so the number is not cut off at large
    // amounts.
    MakePicker(scrlValue, lblValue, 10, QString::number(std::numeric_limits<std::int16_t>::max()));

    connect(scrlItem, &QScrollBar::valueChanged, this, [this] { ItemChanged(); });
    connect(scrlValue, &QScrollBar::valueChanged, this,
            [this](int value) { lblValue->setText(QString::number(value)); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    // Load.
    previews_.ShowMapItemPreview(scrlItem->value(), *picPreview);
    lblName->setText(ItemName(state_, scrlItem->value()));
    // The bar was built standing on item 1, so no change signal comes for it. This call settles
    // whether the amount bar is enabled for that first item.
    ItemChanged();
}

void MapItemDialog::ItemChanged() {
    const int item = scrlItem->value();
    previews_.ShowMapItemPreview(item, *picPreview);
    lblItem->setText(QString::number(item));
    lblName->setText(ItemName(state_, item));
    // The range check must come first, as it guards the table lookup after it.
    const bool currency = state_.Item.inRange(item) && state_.Item[item].Type == ITEM_TYPE_CURRENCY;
    // Ok reads this enabled state again to decide on the amount, so it is more than a matter of
    // looks. With the bar at 500, switching from currency to another item shows "1", and switching
    // back shows 500.
    scrlValue->setEnabled(currency);
    // Only currency comes in amounts; the bar keeps its position meanwhile.
    lblValue->setText(currency ? QString::number(scrlValue->value()) : QStringLiteral("1"));
}

// EditorData3 is not written here and keeps its former value, since an item needs only a number
// and an amount.
void MapItemDialog::Ok() {
    editor_.EditorData1 = scrlItem->value();
    // What the dialog shows: an item that is not currency lies there once.
    editor_.EditorData2 = scrlValue->isEnabled() ? scrlValue->value() : 1;
    accept();
}

// --- frmMapKey ----------------------------------------------------------

MapKeyDialog::MapKeyDialog(EditorState& editor, const GameState& state, Previews& previews,
                           QWidget* parent)
    : EditorDialog("frmMapKey", QStringLiteral("Map Key"), 321, 145, parent), editor_(editor),
      state_(state), previews_(previews) {
    picPreview = new PictureBox(this);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    picPreview->move(288, 3);
    AddLabel(this, QStringLiteral("Item"), 8, 8);
    lblName = AddLabel(this, QString(), 56, 8, 233, 25, "lblName");
    AddLabel(this, QStringLiteral("Item"), 8, 40);
    scrlItem = AddBar(this, "scrlItem", Qt::Horizontal, 56, 40, 217, 17, 1, MAX_ITEMS, 1);
    lblItem = AddLabel(this, QStringLiteral("1"), 272, 40, 41, 17, "lblItem");
    chkTake = AddCheck(this, "chkTake", QStringLiteral("Take key away upon use"), 8, 72, 297, 25);
    // Ticked from the start, so pressing Ok without changes stores 1 in EditorData2.
    chkTake->setChecked(true);
    cmdOk = AddButton(this, "cmdOk", QStringLiteral("Ok"), 8, 112, 145, 25);
    cmdCancel = AddButton(this, "cmdCancel", QStringLiteral("Cancel"), 168, 112, 145, 25);
    MakePicker(scrlItem, lblItem, 10, QString::number(MAX_ITEMS));

    connect(scrlItem, &QScrollBar::valueChanged, this, [this] { ItemChanged(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    // The change signal does not fire for the value the bar is built with, so picture and name of
    // item 1 are filled in by hand; the number label was already made with "1".
    previews_.ShowMapKeyPreview(scrlItem->value(), *picPreview);
    lblName->setText(ItemName(state_, scrlItem->value()));
}

// The item's type is not looked at, so the bar offers every item number as a key, whatever its
// kind.
void MapKeyDialog::ItemChanged() {
    const int item = scrlItem->value();
    previews_.ShowMapKeyPreview(item, *picPreview);
    lblItem->setText(QString::number(item));
    lblName->setText(ItemName(state_, item));
}

void MapKeyDialog::Ok() {
    editor_.EditorData1 = scrlItem->value();
    // The tick is kept as a number, 1 for taking the key and 0 for leaving it, because the brush
    // data are plain integers.
    editor_.EditorData2 = chkTake->isChecked() ? 1 : 0;
    accept();
}

// --- frmKeyOpen ---------------------------------------------------------

KeyOpenDialog::KeyOpenDialog(EditorState& editor, QWidget* parent)
    : EditorDialog("frmKeyOpen", QStringLiteral("Key Open"), 321, 96, parent), editor_(editor) {
    AddLabel(this, QStringLiteral("X"), 8, 16);
    scrlX = AddBar(this, "scrlX", Qt::Horizontal, 32, 16, 249, 17, 0, MAX_MAPX, 0);
    lblX = AddLabel(this, QStringLiteral("0"), 288, 16, 25, 17, "lblX");
    AddLabel(this, QStringLiteral("Y"), 8, 48);
    scrlY = AddBar(this, "scrlY", Qt::Horizontal, 32, 48, 249, 17, 0, MAX_MAPY, 0);
    lblY = AddLabel(this, QStringLiteral("0"), 288, 48, 25, 17, "lblY");
    cmdOk = AddButton(this, "cmdOk", QStringLiteral("Ok"), 8, 72, 145, 17);
    cmdCancel = AddButton(this, "cmdCancel", QStringLiteral("Cancel"), 168, 72, 145, 17);
    MakePicker(scrlX, lblX, 4, QString::number(MAX_MAPX));
    MakePicker(scrlY, lblY, 4, QString::number(MAX_MAPX));
    ShowValueIn(scrlX, lblX);
    ShowValueIn(scrlY, lblY);
    connect(cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Without a map number the position moves up one field compared with the warp: x goes to
// EditorData1 and y to EditorData2. EditorData3 stays as it was.
void KeyOpenDialog::Ok() {
    editor_.EditorData1 = scrlX->value();
    editor_.EditorData2 = scrlY->value();
    accept();
}

} // namespace tolvar

/*
 * Draws the hotbar's eight slots and turns mouse input on them into signals. Painting, clicks and
 * tool tips share one cell geometry, so what is drawn and what reacts agree. The strip holds only
 * const references to the bar and the game state: a click emits a signal and changes nothing here,
 * and item and spell names are looked up afresh for each paint or tip. Both referenced objects
 * must outlive the widget.
 */
#include "HotbarStrip.h"

#include "data/GameState.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tolvar {

HotbarStrip::HotbarStrip(const Hotbar& bar, const GameState& state, QWidget* parent)
    : QWidget(parent), bar_(bar), state_(state) {
    setFixedSize(WIDTH, HEIGHT);
    setFocusPolicy(Qt::NoFocus);
}

// Four cells to a row: slot 5 gives column 1, row 1, so a 28-pixel square at (30, 30). The two
// pixels between cells belong to none, and CellAt gives -1 there.
QRect HotbarStrip::CellRect(int slot) {
    return QRect((slot % 4) * PITCH, (slot / 4) * PITCH, CELL, CELL);
}

int HotbarStrip::CellAt(QPoint pos) {
    for (int i = 0; i < Hotbar::SLOTS; ++i)
        if (CellRect(i).contains(pos))
            return i;
    return -1;
}

QString HotbarStrip::KeyName(int slot) {
    return QStringLiteral("F%1").arg(slot + 5);
}

QString HotbarStrip::CellText(int slot) const {
    const Hotbar::Slot s = bar_.At(slot);
    QString what;
    if (s.kind == Hotbar::ITEM)
        what = state_.Item[s.number].Name.trimmed();
    else if (s.kind == Hotbar::SPELL)
        what = state_.Spell[s.number].Name.trimmed();
    if (s.kind == Hotbar::EMPTY)
        return KeyName(slot) + QStringLiteral(": empty (right-click an inventory or spell row)");
    return KeyName(slot) + QStringLiteral(": ") + what;
}

void HotbarStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont small = font();
    small.setPixelSize(9);
    for (int i = 0; i < Hotbar::SLOTS; ++i) {
        const QRect r = CellRect(i);
        const Hotbar::Slot s = bar_.At(i);
        p.fillRect(r, QColor(20, 20, 28));
        if (s.kind == Hotbar::ITEM) {
            // itemPicture may be unset, and calling an empty std::function would throw. A null
            // picture falls back to the first two letters of the name.
            const QPixmap picture = itemPicture ? itemPicture(s.number) : QPixmap();
            if (!picture.isNull())
                p.drawPixmap(r, picture);
            else {
                p.setPen(QColor(220, 220, 160));
                p.drawText(r, Qt::AlignCenter, state_.Item[s.number].Name.trimmed().left(2));
            }
        } else if (s.kind == Hotbar::SPELL) {
            p.fillRect(r.adjusted(2, 2, -2, -2), QColor(40, 30, 80));
            p.setPen(QColor(200, 180, 255));
            p.drawText(r, Qt::AlignCenter, state_.Spell[s.number].Name.trimmed().left(2));
        }
        p.setPen(QColor(90, 90, 110));
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // shrunk by one to stay within the cell.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setFont(small);
        p.setPen(QColor(170, 170, 200));
        p.drawText(r.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, KeyName(i));
        // Back to the widget's font, or the next cell's letters would be drawn at 9 pixels.
        p.setFont(font());
    }
}

void HotbarStrip::mouseReleaseEvent(QMouseEvent* event) {
    const int cell = CellAt(event->position().toPoint());
    if (cell < 0)
        return;
    if (event->button() == Qt::LeftButton)
        emit used(cell);
    else if (event->button() == Qt::RightButton)
        emit cleared(cell);
}

bool HotbarStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = CellAt(help->pos());
        if (cell >= 0)
            QToolTip::showText(help->globalPos(), CellText(cell), this, CellRect(cell));
        else
            QToolTip::hideText();
        // Handled on a cell or off it, so the base class does not see tool tip requests.
        return true;
    }
    return QWidget::event(event);
}

} // namespace tolvar

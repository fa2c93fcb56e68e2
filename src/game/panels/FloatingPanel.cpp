/*
 * Gives a fixed-size child widget its white frame and title and lets the mouse drag it by its
 * background. A press records whether it hit the background and where; later moves shift the panel
 * by the distance from that point, and the release that leaves no button held ends the drag.
 */
#include "FloatingPanel.h"

#include <QLabel>
#include <QMouseEvent>

#include <cmath>

namespace tolvar {

QFont PanelListFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

FloatingPanel::FloatingPanel(const QString& objectName, const QString& title, QSize size,
                             QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setFixedSize(size);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    lblTitle = new QLabel(title, this);
    QFont font = lblTitle->font();
    font.setBold(true);
    lblTitle->setFont(font);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setGeometry(0, 2, size.width(), 16);
    // A child hidden explicitly stays hidden when its parent is shown, so the panel waits for its
    // own show.
    hide();
}

void FloatingPanel::DragPanel(Qt::MouseButtons buttons, int x, int y) {
    if (buttons != Qt::LeftButton)
        return;
    // x and y are relative to the panel, so the origin stays valid after each move. Pressed at x
    // 10 and now at 14, the panel goes 4 right and the pointer is over its 10 again.
    move(pos().x() + x - DragOriginX, pos().y() + y - DragOriginY);
}

void FloatingPanel::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A label ignores the press and hands it on to us; it is not background.
    pressedOnBackground_ = childAt(at) == nullptr;
    if (!pressedOnBackground_) {
        event->ignore();
        return;
    }
    DragOriginX = static_cast<std::int16_t>(std::lround(event->position().x()));
    DragOriginY = static_cast<std::int16_t>(std::lround(event->position().y()));
    event->accept();
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedOnBackground_) {
        event->ignore();
        return;
    }
    DragPanel(event->buttons(), static_cast<int>(std::lround(event->position().x())),
              static_cast<int>(std::lround(event->position().y())));
    event->accept();
}

void FloatingPanel::mouseReleaseEvent(QMouseEvent* event) {
    // With another button still down the flag stays, and the drag can go on once only the left is
    // held.
    if (event->buttons() == Qt::NoButton)
        pressedOnBackground_ = false;
    QFrame::mouseReleaseEvent(event);
}

} // namespace tolvar

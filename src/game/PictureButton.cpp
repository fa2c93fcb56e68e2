/*
 * Reports a click when the left button is released inside the label, so dragging off it before
 * letting go cancels.
 */
#include "PictureButton.h"

#include <QMouseEvent>

namespace tolvar {

PictureButton::PictureButton(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace tolvar

/*
 * Gives a label a left-click signal and paints plain captioned faces for buttons.
 */
#include "PictureButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace tolvar {

PictureButton::PictureButton(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label does not count, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

QPixmap CaptionFace(QSize size, const QString& text, int pixelSize, bool bold) {
    QPixmap face(size);
    face.fill(QColor(40, 40, 56));
    QPainter p(&face);
    p.setPen(QColor(150, 150, 190));
    // The outline covers one pixel more than the size given, hence the minus one.
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    p.setPen(QColor(210, 210, 255));
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.drawText(face.rect(), Qt::AlignCenter, text);
    p.end();
    return face;
}

} // namespace tolvar

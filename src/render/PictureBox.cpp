/*
 * Keeps a 32-bit canvas as large as the widget and paints it unscaled, so drawings survive
 * repaints.
 */
#include "render/PictureBox.h"

#include <QPainter>
#include <QResizeEvent>

namespace tolvar {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    SetPictureSize(32, 32);
}

void PictureBox::SetPictureSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    setFixedSize(width, height);
    // resizeEvent is not delivered to a hidden widget before it is shown.
    if (canvas_.size() != QSize(width, height)) {
        // A new QImage has undefined pixels; the Clear below fills them.
        canvas_ = QImage(width, height, QImage::Format_RGB32);
    }
    Clear();
}

void PictureBox::Clear() {
    canvas_.fill(Qt::black);
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    if (event->size() != canvas_.size()) {
        canvas_ = QImage(event->size(), QImage::Format_RGB32);
        // Only a changed size loses the drawing; an equal size leaves the canvas as it is.
        canvas_.fill(Qt::black);
    }
    QWidget::resizeEvent(event);
}

} // namespace tolvar

#include "render/GameView.h"

#include "render/SurfaceStore.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tolvar {

GameView::GameView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picScreen"));
    setFixedSize(VIEW_WIDTH, VIEW_HEIGHT);
    setMouseTracking(true);
    // Every pixel is painted each time; nothing behind it needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize GameView::sizeHint() const {
    return QSize(VIEW_WIDTH, VIEW_HEIGHT);
}

void GameView::ShowFrame(const QImage& backBuffer) {
    // Shares the pixels: the store draws the next frame into a buffer of
    // its own, and whoever writes into this one gets a copy of it first.
    frame_ = backBuffer;
    update();
}

int GameView::WholeNumberScale(double devicePixelRatio) {
    return devicePixelRatio >= 2.0 ? static_cast<int>(std::floor(devicePixelRatio)) : 1;
}

void GameView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frame_.isNull())
        return;
    // Work in device pixels so the frame lands on whole pixels: k device
    // pixels per frame pixel, nearest-neighbour.
    const double ratio = devicePixelRatioF();
    const int k = scale();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRectF target(0, 0, frame_.width() * k / ratio, frame_.height() * k / ratio);
    painter.drawImage(target, frame_);
}

QPoint GameView::ToViewPixels(QPointF widgetPos) const {
    const double ratio = devicePixelRatioF();
    const int k = scale();
    return QPoint(static_cast<int>(std::lround(widgetPos.x() * ratio / k)),
                  static_cast<int>(std::lround(widgetPos.y() * ratio / k)));
}

void GameView::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMovedTo(ToViewPixels(event->position()));
    QWidget::mouseMoveEvent(event);
}

void GameView::mousePressEvent(QMouseEvent* event) {
    emit MousePressed(ToViewPixels(event->position()), event->button());
    QWidget::mousePressEvent(event);
}

} // namespace tolvar

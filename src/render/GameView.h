#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace tolvar {

// The game view `picScreen`: shows the finished back buffer at its own size
// (512 x 384). On a high-density screen the frame is enlarged by the largest
// whole-number factor the device pixel ratio allows, with nearest-neighbour
// sampling, so the pixel art stays crisp. Mouse positions are reported in
// back-buffer pixels whatever the scale.
class GameView : public QWidget {
    Q_OBJECT
public:
    explicit GameView(QWidget* parent = nullptr);

    // Takes the finished frame and schedules a repaint. The renderer hands
    // over only frames that differ from the last one.
    void ShowFrame(const QImage& backBuffer);
    const QImage& Frame() const { return frame_; }

    // Converts a widget position to back-buffer pixels.
    QPoint ToViewPixels(QPointF widgetPos) const;

    QSize sizeHint() const override;

    // Device pixels per frame pixel for a device pixel ratio: 1 below 2,
    // else the ratio rounded down to a whole number.
    static int WholeNumberScale(double devicePixelRatio);

signals:
    void MouseMovedTo(QPoint pos);
    void MousePressed(QPoint pos, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int scale() const { return WholeNumberScale(devicePixelRatioF()); }
    QImage frame_;
};

} // namespace tolvar

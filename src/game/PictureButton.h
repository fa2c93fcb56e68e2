#pragma once

#include <QLabel>
#include <QPixmap>

namespace tolvar {

// A picture used as a button: a label that reports a left click.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A face for a button without a picture of its own: `text` centred on the
// side panel's dark fill, inside a one-pixel border.
QPixmap CaptionFace(QSize size, const QString& text, int pixelSize, bool bold);

} // namespace tolvar

#pragma once

#include <QImage>
#include <QWidget>

namespace tolvar {

// A picture box of a dialog: a small widget that keeps what was drawn into
// it between repaints. Its drawing surface always has the widget's size;
// clearing fills it with the background colour (black).
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Sets the widget's (fixed) size; the picture is cleared.
    void SetPictureSize(int width, int height);
    // Fills the picture with the background colour and repaints.
    void Clear();
    // The drawing surface; call Refresh() after drawing into it.
    QImage& Canvas() { return canvas_; }
    const QImage& Canvas() const { return canvas_; }
    void Refresh() { update(); }

    QSize sizeHint() const override { return canvas_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage canvas_;
};

} // namespace tolvar

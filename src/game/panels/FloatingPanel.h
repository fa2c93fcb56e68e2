#pragma once

#include <QFrame>

#include <cstdint>

class QLabel;

namespace tolvar {

// A panel floating over the game view: white, titled, hidden until asked
// for, and dragged about the window by its background. Presses on the
// lists and labels inside it do not drag it.
class FloatingPanel : public QFrame {
    Q_OBJECT
public:
    FloatingPanel(const QString& objectName, const QString& title, QSize size, QWidget* parent);

    // Where the pointer went down on the background, in the panel's pixels.
    std::int16_t DragOriginX = 0;
    std::int16_t DragOriginY = 0;

    // A mouse move over the panel: with exactly the left button held, the
    // panel follows the pointer from the drag origin.
    void DragPanel(Qt::MouseButtons buttons, int x, int y);

    QLabel* lblTitle = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The press went to the background, not to a control inside: only such
    // a press may drag, so a move that a label passes on does not.
    bool pressedOnBackground_ = false;
};

// The list font of both panels and of the trade list: bold Arial 8.25 point.
QFont PanelListFont();

} // namespace tolvar

#pragma once

#include <QLabel>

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

} // namespace tolvar

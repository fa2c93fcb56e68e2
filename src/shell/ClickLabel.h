#pragma once

#include <QLabel>

namespace tolvar {

// A label that reacts to a click, as the menu screens use them instead of
// push buttons. A disabled label ignores clicks.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace tolvar

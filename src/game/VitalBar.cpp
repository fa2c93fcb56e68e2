/*
 * Paints a framed bar filled in proportion to a clamped percentage, and reads such a percentage
 * out of a caption.
 */
#include "VitalBar.h"

#include <QPainter>

#include <algorithm>

namespace tolvar {

VitalBar::VitalBar(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void VitalBar::SetPercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == percent_)
        return;
    percent_ = percent;
    update();
}

int VitalBar::PercentOfCaption(const QString& caption) {
    // "28%" gives 28; "28" lacks the sign and "x%" fails the conversion, so both give -1.
    if (!caption.endsWith(QLatin1Char('%')))
        return -1;
    bool ok = false;
    const int value = caption.chopped(1).toInt(&ok);
    return ok ? value : -1;
}

void VitalBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect frame = rect().adjusted(0, 2, -1, -3);
    p.fillRect(frame, QColor(16, 16, 22));
    const int inner = frame.width() - 1;
    // Share of the width inside the border: a widget 100 wide has inner 98, and 50 percent fills
    // 49.
    const int filled = inner * percent_ / 100;
    if (filled > 0)
        p.fillRect(QRect(frame.left() + 1, frame.top() + 1, filled, frame.height() - 1), fill_);
    p.setPen(QColor(90, 90, 110));
    p.drawRect(frame);
}

} // namespace tolvar

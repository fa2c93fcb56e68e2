#pragma once

#include <QColor>
#include <QWidget>

namespace tolvar {

// A bar behind a vital's percentage label, filled to that percentage. It
// takes no input and holds no text: the label over it keeps its caption.
class VitalBar : public QWidget {
    Q_OBJECT
public:
    VitalBar(QColor fill, QWidget* parent);

    // 0..100; other values are clamped.
    void SetPercent(int percent);
    int Percent() const { return percent_; }
    // The percentage a caption such as "28%" shows; -1 when it shows none.
    static int PercentOfCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    int percent_ = 0;
};

} // namespace tolvar

/*
 * Picks the whole-number display scale and hands it to Qt through the environment. Measuring the
 * screen needs an application object, while ApplyScale must run before the one it is meant for.
 */
#include "DisplayScale.h"

#include "game/Game.h"
#include "game/GameWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace tolvar {

namespace {

bool IsScale(int factor) {
    return factor >= MIN_SCALE && factor <= MAX_SCALE;
}

} // namespace

int FittingScale(QSize available, QSize window) {
    // Counts down, so the first fit is the largest: 640 x 480 in 1920 x 1040 fails at 4 and 3 and
    // gives 2. An invalid QSize also ends at 1.
    for (int factor = MAX_SCALE; factor > MIN_SCALE; --factor)
        if (window.width() * factor <= available.width() &&
            window.height() * factor <= available.height())
            return factor;
    return MIN_SCALE;
}

int ChooseScale(int option, int setting, const std::function<QSize()>& available) {
    if (IsScale(option))
        return option;
    if (IsScale(setting))
        return setting;
    return FittingScale(available(), QSize(Game::WINDOW_WIDTH_EDITING, GameWindow::WINDOW_HEIGHT));
}

QSize AvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

void ApplyScale(int factor) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(IsScale(factor) ? factor : MIN_SCALE));
}

} // namespace tolvar

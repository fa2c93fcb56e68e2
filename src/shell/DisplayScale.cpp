/*
 * Works out the whole-number factor the client is shown at, and remembers it with its source.
 * StartingScale gives a first answer before there is a screen to ask, ScaleForScreen settles it
 * once there is one, and ApplyScale hands a factor to Qt through the environment, which works only
 * for an application object created afterwards. A factor outside 1 to 4 counts as not chosen
 * throughout, which is how 0 comes to mean "fit the screen".
 */
#include "DisplayScale.h"

#include "ClientSettings.h"
#include "data/Ports.h"
#include "game/Game.h"
#include "game/GameWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <cstdio>

namespace tolvar {

namespace {

bool IsScale(int factor) {
    return factor >= MIN_SCALE && factor <= MAX_SCALE;
}

// Reads as 1x, fitting the screen, until NoteScaleInUse is called.
ScaleInUse g_scaleInUse;

} // namespace

// Tests in the same order as ChooseScale; the two must stay in step, or a factor would be reported
// with the wrong source.
ScaleSource SourceOfScale(int option, int setting) {
    if (IsScale(option))
        return ScaleSource::CommandLine;
    if (IsScale(setting))
        return ScaleSource::Setting;
    return ScaleSource::FitScreen;
}

void NoteScaleInUse(ScaleInUse scale) {
    g_scaleInUse = scale;
}

ScaleInUse CurrentScaleInUse() {
    return g_scaleInUse;
}

QString DescribeScaleInUse(ScaleInUse scale) {
    const QString factor = QStringLiteral("%1x").arg(scale.Factor);
    switch (scale.Source) {
    case ScaleSource::CommandLine:
        return factor + QStringLiteral(", given with --scale for this run");
    case ScaleSource::Setting:
        return factor + QStringLiteral(", as chosen here");
    case ScaleSource::FitScreen:
        break;
    }
    return factor + QStringLiteral(", the largest that fits the screen");
}

QString ScaleDoesNotFitMessage(int factor, QSize area) {
    const QSize window(GameWindow::WINDOW_WIDTH, GameWindow::WINDOW_HEIGHT);
    const QSize shown = window * factor;
    // An unknown area gives no message, as there is nothing to compare with. A window exactly as
    // large as the area fits.
    if (area.isEmpty() || (shown.width() <= area.width() && shown.height() <= area.height()))
        return {};
    return QStringLiteral("At %1x the game window is %2 x %3 pixels, larger than the screen's "
                          "%4 x %5: part of it will be cut off. The largest scale that fits is "
                          "%6x.")
        .arg(factor)
        .arg(shown.width())
        .arg(shown.height())
        .arg(area.width())
        .arg(area.height())
        .arg(FittingScale(area, window));
}

int FittingScale(QSize available, QSize window) {
    // Tries 4, 3, 2 and takes the first that fits both ways: an 800 x 600 window in 1920 x 1200
    // fails at 4 and 3 and fits at 2. 1 is returned untested, which also covers an empty area.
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
    // Measured with the editing width, unlike ScaleDoesNotFitMessage, so the factor chosen here
    // can differ from the one that message names.
    return FittingScale(available(), QSize(Game::WINDOW_WIDTH_EDITING, GameWindow::WINDOW_HEIGHT));
}

ScaleInUse StartingScale(int option, QSettings& store) {
    const int setting = ClientSettings(store).Scale();
    // 1x for a run that fits the screen: there is no screen to ask yet.
    return {ChooseScale(option, setting, [] { return QSize(); }), SourceOfScale(option, setting)};
}

ScaleInUse ScaleForScreen(ScaleInUse start, const std::function<QSize()>& available) {
    // Two zeros are no valid choice, so ChooseScale is sure to ask the screen.
    if (start.Source == ScaleSource::FitScreen)
        start.Factor = ChooseScale(0, 0, available);
    return start;
}

bool WarnOfScaleTooLarge(ScaleInUse scale, QSize area, Prompter& prompter) {
    // A factor taken from the screen was not the player's choice, so there is nothing to warn
    // about.
    if (scale.Source == ScaleSource::FitScreen)
        return false;
    const QString tooLarge = ScaleDoesNotFitMessage(scale.Factor, area);
    if (tooLarge.isEmpty())
        return false;
    std::fputs(qPrintable(tooLarge + QLatin1Char('\n')), stderr);
    prompter.Inform(tooLarge, ApplicationTitle());
    return true;
}

QSize AvailableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

void ApplyScale(int factor) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // Qt reads this variable while the application object is being built. An unusable factor is
    // replaced by 1, and a value already in the environment is overwritten.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(IsScale(factor) ? factor : MIN_SCALE));
}

} // namespace tolvar

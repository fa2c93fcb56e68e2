#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QSettings;

namespace tolvar {

class Prompter;

// The whole client is shown at a whole-number factor, crisp: Qt's own
// scaling enlarges the art nearest-neighbour and draws text at the larger
// size, while every layout stays in 1x coordinates.
inline constexpr int MIN_SCALE = 1;
inline constexpr int MAX_SCALE = 4;

// The largest factor (1..4) at which `window` fits `available`; 1 when even
// 1x does not fit or the area is unknown.
int FittingScale(QSize available, QSize window);

// The factor to start with: `option` (from --scale) when it is 1..4, else
// `setting` when it is 1..4, else the fitting factor for the game window
// with the map editor open; `available` is asked only then.
int ChooseScale(int option, int setting, const std::function<QSize()>& available);

// Where the factor of this run came from.
enum class ScaleSource { CommandLine, Setting, FitScreen };
// --scale when it is 1..4, else the setting when it is 1..4, else the screen.
ScaleSource SourceOfScale(int option, int setting);

// The factor this run shows the client at and where it came from, for the
// Options dialog to tell; set once the application object exists.
struct ScaleInUse {
    int Factor = MIN_SCALE;
    ScaleSource Source = ScaleSource::FitScreen;
};
void NoteScaleInUse(ScaleInUse scale);
ScaleInUse CurrentScaleInUse();
// "2x, the largest that fits the screen", "3x, given with --scale for this
// run" or "1x, as chosen here".
QString DescribeScaleInUse(ScaleInUse scale);

// Empty when the game window fits `area` (the screen's available area at
// 1x) at `factor`; else says so and names the largest factor that fits.
QString ScaleDoesNotFitMessage(int factor, QSize area);

// The start-up choice of this run's factor, in two steps around the first
// application object. Before it exists: --scale (`option`), else the
// setting in `store`, else 1x until a screen can be asked. The setting is
// only read: a --scale factor holds for this run only.
ScaleInUse StartingScale(int option, QSettings& store);
// Once a screen can be asked: a run that fits the screen takes the largest
// factor at which the game window with the map editor fits `available`
// (asked only then); a chosen factor is kept as it is.
ScaleInUse ScaleForScreen(ScaleInUse start, const std::function<QSize()>& available);
// A chosen factor whose game window does not fit `area` (the screen's
// available area at 1x) is kept, as it was asked for, but the player learns
// why the window is cut off and which factor fits: on standard error and in
// a message box. False when there is nothing to say.
bool WarnOfScaleTooLarge(ScaleInUse scale, QSize area, Prompter& prompter);

// The primary screen's available area in device-independent pixels, from
// the application object; empty without a screen.
QSize AvailableArea();

// Sets the factor for the application object created next; a screen of
// higher density adds its own whole-number factor (1.5 counts as 2, 1.25 as
// 1), so it looks like a scale setting, never blurred. Call before
// QApplication exists.
void ApplyScale(int factor);

} // namespace tolvar

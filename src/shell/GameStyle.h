#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace tolvar {

// One look for every window of the client: framed dark panels with light
// text drawn from the generated interface art, over Qt's Fusion style, so no
// widget keeps the platform's grey or white. Geometry stays as each window
// lays it out.
namespace look {
inline const QColor TEXT{236, 232, 220};
inline const QColor TITLE{240, 216, 144};
inline const QColor PANEL{24, 22, 34};
inline const QColor FIELD{14, 13, 22};
inline const QColor EDGE{138, 112, 56};
inline const QColor SELECTION{200, 160, 64};
inline const QColor SELECTED_TEXT{16, 16, 24};
inline const QColor DISABLED_TEXT{150, 146, 136};
// What text sits on where a dialog's background picture shows through:
// nearly opaque, so the picture never runs through the words.
inline const QColor PLATE{14, 13, 22, 235};
} // namespace look

// The face of every window's words: the fixed-pitch face the game view
// falls back to. Its first choice, Terminus, is a bitmap face, and Qt draws
// a bitmap face at its one pixel size: at 2x to 4x its letters would stay
// small with wide gaps between them.
inline const QString GAME_FONT_FAMILY = QStringLiteral("DejaVu Sans Mono");
// A fixed-pitch face runs wider than the proportional ones the windows were
// laid out with; this much smaller (in whole pixels, no smaller than the
// least size), the words keep to the room they had: 13-pixel text becomes
// 10-pixel text in 6-pixel cells.
inline constexpr double GAME_FONT_SCALE = 0.8;
inline constexpr int GAME_FONT_LEAST_PIXELS = 10;

// The pixel size `font` asks for on a device of `dpi` dots per inch (a widget's
// logicalDpiY()): the size a scalable face is drawn at, worked out without
// reading the font set.
int RequestedPixelSize(const QFont& font, int dpi);

// `font`, as used on a device of `dpi`, in the game's face: the same weight
// and slant, the size scaled as above, drawn hinted and without smoothing as
// the game view draws its text.
QFont GameFont(const QFont& font, int dpi);

// The style sheet, with the frame pictures under dataDir's gfx/interface/
// where they exist and plain borders where they do not.
QString GameStyleSheet(const QString& dataDir);

// When the style sheet takes effect. No rule of it applies to the status
// window, the first to show; parsing it costs that window's start-up as much
// as a picture's decoding, so the program leaves it for the first turn of
// the event loop, which runs after the window is mapped.
enum class StyleSheetTiming { Now, FirstTurnOfTheLoop };

// Sets the style, palette and style sheet of the running application. Every
// widget's font becomes the game's face as the widget is polished, whatever
// face and size its window gave it.
void ApplyGameStyle(const QString& dataDir, StyleSheetTiming sheet = StyleSheetTiming::Now);

} // namespace tolvar

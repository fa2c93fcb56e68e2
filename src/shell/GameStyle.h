#pragma once

#include <QColor>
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

// The style sheet, with the frame pictures under dataDir's gfx/interface/
// where they exist and plain borders where they do not.
QString GameStyleSheet(const QString& dataDir);

// Sets the style, palette and style sheet of the running application.
void ApplyGameStyle(const QString& dataDir);

} // namespace tolvar

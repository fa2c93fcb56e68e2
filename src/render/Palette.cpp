/*
 * Maps a colour number to one of sixteen fixed colours held in a table built at compile time.
 */
#include "render/Palette.h"

#include <array>

namespace tolvar {

QColor PaletteColour(int colourNumber) {
    static constexpr std::array<QRgb, 16> colours = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    // Tested while still signed: the cast below would turn -1 into a huge index instead of a small
    // one.
    if (colourNumber < 0 || colourNumber >= static_cast<int>(colours.size()))
        return QColor(Qt::black);
    return QColor(colours[static_cast<std::size_t>(colourNumber)]);
}

} // namespace tolvar

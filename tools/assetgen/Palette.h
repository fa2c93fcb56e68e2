#pragma once

#include <QColor>
#include <QRgb>

namespace assetgen {

// The mask colour of every bitmap: black, so that a preview that copies the
// mask colour with the picture shows a clean black background. It is written
// into the top-left pixel of each file and used as the background of every
// masked picture; the art never uses it, and draws its darkest outlines in
// kNearBlack instead.
inline constexpr QRgb kKey = 0xFF000000;
inline constexpr QRgb kNearBlack = 0xFF0A0A0C;
// Ink for the temporary masks the painters draw shapes into.
inline constexpr QRgb kMaskInk = 0xFFFFFFFF;

// Four shades of one material plus the outline colour, darkest first.
struct Ramp {
    QRgb outline;
    QRgb dark;
    QRgb mid;
    QRgb light;
    QRgb highlight;

    QRgb at(int level) const; // 0 = outline .. 4 = highlight, clamped
};

// Builds a ramp around a base colour: shadows drift towards blue and lose
// saturation, highlights drift towards yellow, as hand-made palettes do.
Ramp makeRamp(QRgb base);
Ramp makeRamp(int r, int g, int b);

QRgb rgb(int r, int g, int b);
QRgb mix(QRgb a, QRgb b, int percentOfB);
QRgb darker(QRgb c, int percent);
QRgb lighter(QRgb c, int percent);

// Never hand out the key colour by accident.
QRgb safe(QRgb c);

namespace pal {
// Materials shared by several painters.
Ramp grass();
Ramp grassDry();
Ramp leaves();
Ramp pine();
Ramp dirt();
Ramp sand();
Ramp water();
Ramp stone();
Ramp stoneWarm();
Ramp slate();
Ramp brick();
Ramp wood();
Ramp woodDark();
Ramp roofRed();
Ramp iron();
Ramp gold();
Ramp steel();
Ramp leather();
Ramp cloth(QRgb base);
Ramp skin(int tone); // 0 light .. 3 dark
Ramp lava();
Ramp bone();
} // namespace pal

} // namespace assetgen

/*
 * Supplies the art's colours: helpers that blend and shift single colours, ramps computed from a
 * base colour, and a set of fixed material ramps. The colour helpers end in safe, directly or
 * through rgb, so what they return is opaque and differs from the mask colour kKey. makeRamp gets
 * its shades from shiftHsv, with towards choosing the hue turn, while the fixed ramps pass their
 * literals through rgb. No state is held, so calls may come in any order.
 */
#include "Palette.h"

#include <algorithm>

namespace assetgen {

namespace {

int clamp255(int v) {
    return std::clamp(v, 0, 255);
}

QRgb shiftHsv(QRgb base, int hueShift, int satPercent, int valPercent) {
    QColor c = QColor::fromRgb(base);
    // hsvHue is -1 for greys; their saturation is 0, so the hue has no effect and 0 will do.
    int h = c.hsvHue();
    if (h < 0)
        h = 0;
    // The second modulo lifts negative sums into range: 10 - 25 = -15 becomes 345.
    h = ((h + hueShift) % 360 + 360) % 360;
    const int s = clamp255(c.hsvSaturation() * satPercent / 100);
    const int v = clamp255(c.value() * valPercent / 100);
    return safe(QColor::fromHsv(h, s, v).rgb());
}

// Shadows turn towards blue (240), highlights towards yellow (60).
int towards(int hue, int target, int amount) {
    // Signed shortest way round the colour circle, from -180 to 179, then capped at amount. Hue 30
    // to target 240 gives -150, so a cap of 25 returns -25; hue 55 to 60 returns 5 and does not
    // overshoot.
    int d = ((target - hue) % 360 + 540) % 360 - 180;
    if (d > 0)
        return std::min(d, amount);
    return std::max(d, -amount);
}

} // namespace

QRgb Ramp::at(int level) const {
    switch (std::clamp(level, 0, 4)) {
    case 0:
        return outline;
    case 1:
        return dark;
    case 2:
        return mid;
    case 3:
        return light;
    default:
        return highlight;
    }
}

QRgb rgb(int r, int g, int b) {
    return safe(qRgb(clamp255(r), clamp255(g), clamp255(b)));
}

// p is the share of b; above 100 the result runs past b until rgb clamps it. Channels truncate: 0
// to 255 at 50 gives 127.
QRgb mix(QRgb a, QRgb b, int p) {
    return rgb(qRed(a) + (qRed(b) - qRed(a)) * p / 100,
               qGreen(a) + (qGreen(b) - qGreen(a)) * p / 100,
               qBlue(a) + (qBlue(b) - qBlue(a)) * p / 100);
}

// At p = 100 this yields kNearBlack rather than black, because mix ends in safe.
QRgb darker(QRgb c, int p) {
    return mix(c, qRgb(0, 0, 0), p);
}
QRgb lighter(QRgb c, int p) {
    return mix(c, qRgb(255, 255, 255), p);
}

QRgb safe(QRgb c) {
    // Alpha is set first so that black with any alpha matches kKey too.
    c |= 0xFF000000u;
    if (c == kKey)
        return kNearBlack;
    return c;
}

Ramp makeRamp(QRgb base) {
    const int hue = std::max(0, QColor::fromRgb(base).hsvHue());
    Ramp r;
    // The last two arguments are percentages of saturation and value. A grey of value 100 yields
    // 30, 68, 100, 118 and 135; bright bases clip at 255.
    r.outline = shiftHsv(base, towards(hue, 240, 25), 90, 30);
    r.dark = shiftHsv(base, towards(hue, 240, 14), 105, 68);
    r.mid = safe(base);
    r.light = shiftHsv(base, towards(hue, 60, 10), 85, 118);
    r.highlight = shiftHsv(base, towards(hue, 60, 18), 60, 135);
    return r;
}

Ramp makeRamp(int r, int g, int b) {
    return makeRamp(rgb(r, g, b));
}

namespace pal {
// Shades are positional, outline to highlight as in Ramp, so their order in the braces matters.
Ramp grass() {
    return {rgb(28, 54, 30), rgb(52, 104, 44), rgb(78, 142, 56), rgb(112, 174, 70),
            rgb(156, 204, 96)};
}
Ramp grassDry() {
    return {rgb(60, 58, 28), rgb(110, 112, 48), rgb(146, 148, 64), rgb(178, 176, 88),
            rgb(210, 204, 120)};
}
Ramp leaves() {
    return {rgb(18, 42, 30), rgb(34, 82, 42), rgb(56, 118, 50), rgb(92, 156, 62),
            rgb(140, 196, 86)};
}
Ramp pine() {
    return {rgb(12, 34, 32), rgb(24, 66, 52), rgb(36, 94, 64), rgb(62, 126, 78), rgb(100, 160, 96)};
}
Ramp dirt() {
    return {rgb(62, 40, 30), rgb(120, 84, 56), rgb(156, 116, 76), rgb(184, 146, 98),
            rgb(210, 178, 130)};
}
Ramp sand() {
    return {rgb(120, 94, 60), rgb(196, 164, 108), rgb(222, 194, 132), rgb(238, 214, 158),
            rgb(248, 234, 190)};
}
Ramp water() {
    return {rgb(20, 40, 84), rgb(36, 82, 150), rgb(52, 118, 190), rgb(88, 158, 220),
            rgb(170, 214, 246)};
}
Ramp stone() {
    return {rgb(34, 34, 44), rgb(84, 84, 98), rgb(118, 118, 130), rgb(152, 152, 160),
            rgb(190, 190, 196)};
}
Ramp stoneWarm() {
    return {rgb(44, 36, 36), rgb(98, 86, 80), rgb(134, 120, 108), rgb(166, 152, 136),
            rgb(198, 186, 168)};
}
Ramp slate() {
    return {rgb(20, 20, 30), rgb(46, 46, 62), rgb(66, 66, 86), rgb(88, 88, 110),
            rgb(118, 118, 140)};
}
Ramp brick() {
    return {rgb(54, 26, 26), rgb(124, 54, 44), rgb(162, 78, 58), rgb(194, 108, 78),
            rgb(222, 148, 110)};
}
Ramp wood() {
    return {rgb(50, 30, 22), rgb(104, 64, 38), rgb(140, 92, 54), rgb(172, 122, 74),
            rgb(204, 160, 104)};
}
Ramp woodDark() {
    return {rgb(34, 20, 18), rgb(70, 42, 30), rgb(96, 60, 40), rgb(124, 82, 54), rgb(154, 110, 74)};
}
Ramp roofRed() {
    return {rgb(60, 20, 24), rgb(120, 36, 38), rgb(160, 52, 48), rgb(196, 84, 64),
            rgb(226, 128, 96)};
}
Ramp iron() {
    return {rgb(28, 30, 38), rgb(70, 74, 86), rgb(104, 110, 122), rgb(146, 152, 162),
            rgb(200, 206, 212)};
}
Ramp gold() {
    return {rgb(86, 50, 14), rgb(170, 110, 24), rgb(214, 160, 40), rgb(242, 204, 76),
            rgb(255, 240, 160)};
}
Ramp steel() {
    return {rgb(36, 40, 56), rgb(110, 122, 142), rgb(156, 168, 186), rgb(200, 210, 222),
            rgb(240, 246, 250)};
}
Ramp leather() {
    return {rgb(48, 28, 20), rgb(108, 66, 40), rgb(146, 94, 56), rgb(178, 124, 78),
            rgb(206, 160, 110)};
}
Ramp cloth(QRgb base) {
    return makeRamp(base);
}
Ramp skin(int tone) {
    switch (tone) {
    case 0:
        return {rgb(90, 50, 44), rgb(206, 140, 110), rgb(236, 180, 146), rgb(250, 206, 176),
                rgb(255, 228, 204)};
    case 1:
        return {rgb(80, 44, 34), rgb(184, 116, 80), rgb(214, 152, 108), rgb(232, 182, 138),
                rgb(246, 208, 170)};
    case 2:
        return {rgb(62, 34, 26), rgb(136, 82, 54), rgb(168, 110, 72), rgb(196, 138, 96),
                rgb(220, 170, 128)};
    // Tone 3 and whatever lies outside 0 to 2 land here, so an odd index still gives a full ramp.
    default:
        return {rgb(40, 22, 18), rgb(88, 52, 36), rgb(116, 74, 50), rgb(142, 98, 68),
                rgb(172, 128, 94)};
    }
}
Ramp lava() {
    return {rgb(80, 16, 10), rgb(170, 36, 16), rgb(226, 84, 20), rgb(250, 150, 40),
            rgb(255, 226, 120)};
}
Ramp bone() {
    return {rgb(60, 54, 48), rgb(150, 142, 124), rgb(196, 190, 170), rgb(226, 222, 204),
            rgb(248, 246, 234)};
}
} // namespace pal

} // namespace assetgen

/*
 * Paints 32 x 32 frames of a person from a Look and joins twelve frames into one strip.
 * paintHumanoidFrame sends up and down to drawBodyFront and everything else to drawBodySide, which
 * draws just a right-facing figure that is mirrored for left; the dark outline goes on last. The
 * painters share nothing but the canvas passed by reference, and later strokes cover earlier ones,
 * so the order of the calls is the depth order. Head and torso hang from the row called top, while
 * the feet stay at a fixed height. paintSpriteSheet knows nothing of Look and asks its callback
 * for each frame.
 */
#include "SpriteHumanoid.h"

#include "Assets.h"

#include <cmath>

namespace assetgen {

namespace {

// A column of shaded cloth or skin: light on the left, dark on the right.
void shadedRect(Canvas& c, int x, int y, int w, int h, const Ramp& r) {
    c.fillRect(x, y, w, h, r.mid);
    // Two pixels, the width of an arm, have no room for three tones, so they get mid and dark; a
    // single column stays plain mid.
    if (w >= 3) {
        c.vline(x, y, y + h - 1, r.light);
        c.vline(x + w - 1, y, y + h - 1, r.dark);
    } else if (w == 2) {
        c.vline(x + 1, y, y + h - 1, r.dark);
    }
}

// x is the left column of the grip or shaft and handY the row of the hand; rows grow downward, so
// handY - 12 lies above the hand. Only the sword reads pointUp, the other weapons are held the
// same way in either case. The caller must have painted the arm already, since the weapon is meant
// to lie over it.
void drawWeaponVertical(Canvas& c, Weapon w, int x, int handY, bool pointUp) {
    const Ramp steel = pal::steel();
    const Ramp wood = pal::wood();
    const Ramp gold = pal::gold();
    switch (w) {
    case Weapon::None:
        return;
    case Weapon::Sword:
        if (pointUp) {
            c.vline(x, handY - 12, handY - 2, steel.light);
            c.vline(x + 1, handY - 12, handY - 2, steel.dark);
            c.set(x, handY - 13, steel.highlight);
            c.hline(x - 1, x + 2, handY - 1, gold.mid);
            c.vline(x, handY, handY + 1, wood.dark);
        } else {
            // Row handY itself is skipped, so whatever is already there, such as the hand, still
            // shows between the guard and the blade.
            c.hline(x - 1, x + 2, handY - 1, gold.mid);
            c.vline(x, handY + 1, handY + 9, steel.light);
            c.vline(x + 1, handY + 1, handY + 9, steel.dark);
            c.set(x, handY + 10, steel.mid);
        }
        return;
    case Weapon::Dagger:
        c.set(x, handY - 1, gold.mid);
        c.set(x + 1, handY - 1, gold.dark);
        c.vline(x, handY + 1, handY + 4, steel.light);
        c.vline(x + 1, handY + 1, handY + 3, steel.dark);
        return;
    case Weapon::Staff: {
        c.vline(x, handY - 16, handY + 7, wood.mid);
        c.vline(x + 1, handY - 16, handY + 7, wood.dark);
        const Ramp gem = makeRamp(rgb(80, 170, 240));
        // The 4 x 4 gem fills rows handY - 20 to handY - 17 and so rests directly on the shaft,
        // which starts at handY - 16.
        c.fillRect(x - 1, handY - 20, 4, 4, gem.mid);
        c.set(x - 1, handY - 20, gem.highlight);
        c.set(x, handY - 19, gem.light);
        c.set(x + 2, handY - 17, gem.dark);
        return;
    }
    case Weapon::Spear:
        c.vline(x, handY - 17, handY + 7, wood.mid);
        c.vline(x + 1, handY - 17, handY + 7, wood.dark);
        c.fillPolygon({{x, handY - 23}, {x + 2, handY - 19}, {x - 1, handY - 19}}, steel.light);
        c.vline(x + 1, handY - 21, handY - 18, steel.dark);
        return;
    case Weapon::Axe:
        c.vline(x, handY - 9, handY + 4, wood.mid);
        c.vline(x + 1, handY - 9, handY + 4, wood.dark);
        // The blade widens away from the shaft: five rows tall at x - 1 but nine at x - 4, where
        // the bright cutting edge follows.
        c.fillPolygon(
            {{x - 4, handY - 10}, {x - 1, handY - 8}, {x - 1, handY - 4}, {x - 4, handY - 2}},
            steel.mid);
        c.vline(x - 4, handY - 10, handY - 2, steel.highlight);
        return;
    case Weapon::Club:
        c.vline(x, handY - 1, handY + 6, wood.mid);
        c.fillRect(x - 1, handY + 5, 3, 4, wood.mid);
        c.vline(x + 1, handY + 5, handY + 8, wood.dark);
        return;
    case Weapon::Bow: {
        const Ramp w2 = pal::woodDark();
        for (int dy = -8; dy <= 8; ++dy) {
            // The integer division bends the bow: dy 0 gives x - 2, dy 6 gives 36 / 24 = 1 and so
            // x - 1, and dy 8 gives 64 / 24 = 2 and so x. The tips thus end right beside the
            // string at x + 1.
            const int bx = x + (dy * dy) / 24 - 2;
            c.set(bx, handY + dy, w2.light);
        }
        c.vline(x + 1, handY - 8, handY + 8, pal::bone().light);
        return;
    }
    }
}

// The striking counterpart of drawWeaponVertical, for the side view: the weapon points right from
// column handX along row y. There is no left-facing variant because the whole frame is mirrored
// later. Unlike the vertical version it also draws something for Weapon::None, a small fist.
void drawWeaponHorizontal(Canvas& c, Weapon w, int handX, int y) {
    const Ramp steel = pal::steel();
    const Ramp wood = pal::wood();
    const Ramp gold = pal::gold();
    switch (w) {
    case Weapon::None:
        c.fillRect(handX, y - 1, 2, 3, pal::skin(0).light);
        return;
    case Weapon::Sword:
        c.vline(handX, y - 2, y + 2, gold.mid);
        c.hline(handX + 1, handX + 10, y, steel.light);
        c.hline(handX + 1, handX + 10, y + 1, steel.dark);
        c.set(handX + 11, y, steel.highlight);
        return;
    case Weapon::Dagger:
        c.vline(handX, y - 1, y + 1, gold.mid);
        c.hline(handX + 1, handX + 5, y, steel.light);
        c.hline(handX + 1, handX + 4, y + 1, steel.dark);
        return;
    case Weapon::Staff: {
        // The staff is tilted, rising six rows over eleven columns, and its upper end meets the
        // lower left corner area of the gem.
        c.line(handX - 4, y + 3, handX + 7, y - 3, wood.mid);
        c.line(handX - 4, y + 4, handX + 7, y - 2, wood.dark);
        const Ramp gem = makeRamp(rgb(80, 170, 240));
        c.fillRect(handX + 7, y - 6, 4, 4, gem.mid);
        c.set(handX + 7, y - 6, gem.highlight);
        // the spark it throws
        c.set(handX + 12, y - 7, gem.highlight);
        c.set(handX + 13, y - 4, gem.light);
        c.set(handX + 11, y - 9, gem.light);
        return;
    }
    case Weapon::Spear:
        c.hline(handX - 6, handX + 9, y, wood.mid);
        c.hline(handX - 6, handX + 9, y + 1, wood.dark);
        c.fillPolygon({{handX + 10, y - 1}, {handX + 14, y}, {handX + 10, y + 2}}, steel.light);
        return;
    case Weapon::Axe:
        c.hline(handX, handX + 8, y, wood.mid);
        c.hline(handX, handX + 8, y + 1, wood.dark);
        c.fillPolygon(
            {{handX + 6, y - 5}, {handX + 10, y - 5}, {handX + 10, y + 1}, {handX + 6, y - 1}},
            steel.mid);
        c.hline(handX + 6, handX + 10, y - 5, steel.highlight);
        return;
    case Weapon::Club:
        c.hline(handX, handX + 6, y, wood.mid);
        c.fillRect(handX + 6, y - 1, 4, 3, wood.mid);
        c.hline(handX + 6, handX + 9, y + 1, wood.dark);
        return;
    case Weapon::Bow:
        // Same curve as the vertical bow but bulging to the right, the way the arrow flies: handX
        // + 3 at the grip, handX + 1 at the tips.
        for (int dy = -8; dy <= 8; ++dy)
            c.set(handX + 3 - (dy * dy) / 24, y + dy, pal::woodDark().light);
        c.vline(handX, y - 7, y + 7, pal::bone().light);
        c.hline(handX, handX + 9, y, pal::bone().light);
        c.set(handX + 10, y, steel.highlight);
        return;
    }
}

// The streak of a blow: a crescent from angle a0 to a1 (degrees, 0 = right,
// 90 = down), white on the inside fading to pale blue.
void slash(Canvas& c, int cx, int cy, int r, int a0, int a1) {
    const QRgb inner = rgb(255, 255, 246), outer = rgb(170, 200, 240);
    // Steps of four degrees leave no gaps at the sizes used: at radius 10 one step is about 0.7
    // pixel. a0 must not exceed a1, or nothing is drawn.
    for (int a = a0; a <= a1; a += 4) {
        const double rad = a * 3.14159265 / 180.0;
        const double cs = std::cos(rad), sn = std::sin(rad);
        // The first and last samples within 12 degrees of an end are one pixel thin and pale, the
        // rest get a second, outer pixel. From -80 to 10 the samples run to 8, and -80, -76, -72
        // and 0, 4, 8 form the two thin ends.
        const bool tip = a - a0 < 12 || a1 - a < 12;
        c.set(cx + static_cast<int>(std::lround(cs * r)),
              cy + static_cast<int>(std::lround(sn * r)), tip ? outer : inner);
        if (!tip)
            c.set(cx + static_cast<int>(std::lround(cs * (r + 1))),
                  cy + static_cast<int>(std::lround(sn * (r + 1))), outer);
    }
}

// Draws the head for both the facing and the turned-away view, centred five rows below top; back
// leaves out the face. It runs after the body, so that long hair and beards fall over the
// shoulders.
void drawHeadFront(Canvas& c, const Look& L, int top, bool back) {
    const int cx = 15, cy = top + 5;
    c.shadedEllipse(cx, cy, 5, 5, L.skin, -1, -1);
    // A skull returns early, so ears, hair and beard settings have no effect on it.
    if (L.skull) {
        c.fillRect(cx - 3, cy + 4, 7, 2, L.skin.mid);
        if (!back) {
            c.fillRect(cx - 3, cy, 2, 2, L.glowingEyes ? rgb(255, 80, 60) : L.skin.outline);
            c.fillRect(cx + 2, cy, 2, 2, L.glowingEyes ? rgb(255, 80, 60) : L.skin.outline);
            c.set(cx, cy + 2, L.skin.outline);
            for (int x = cx - 2; x <= cx + 2; x += 2)
                c.set(x, cy + 4, L.skin.dark);
        }
        return;
    }
    if (L.pointedEars) {
        c.fillPolygon({{cx - 5, cy - 1}, {cx - 8, cy - 3}, {cx - 5, cy + 2}}, L.skin.mid);
        c.fillPolygon({{cx + 5, cy - 1}, {cx + 8, cy - 3}, {cx + 5, cy + 2}}, L.skin.dark);
    }
    // hair
    const Ramp& h = L.hair;
    // Hair::Short has no block of its own further down: it is just the cap and fringe that every
    // style starts from.
    if (L.hairStyle != Hair::None) {
        if (back) {
            // Seen from behind there is no face to keep clear, so the hair takes the same ellipse
            // as the head and hides the skin.
            c.shadedEllipse(cx, cy, 5, 5, h, -1, -1);
            c.hline(cx - 4, cx + 4, cy + 5, h.dark);
        } else {
            // Doubled coordinates put the centre in the middle of a pixel: 2 * 15 + 1 is 31 half
            // pixels, or 15.5.
            c.fillEllipse2(2 * cx + 1, 2 * (cy - 2) + 1, 11, 7, h.mid);
            c.hline(cx - 3, cx + 1, cy - 4, h.light);
            c.set(cx - 2, cy - 5, h.highlight);
            // a fringe over the forehead
            c.set(cx - 4, cy, h.mid);
            c.set(cx + 4, cy, h.dark);
            c.set(cx - 5, cy + 1, h.dark);
            c.set(cx + 5, cy + 1, h.dark);
            for (int x = cx - 3; x <= cx + 3; x += 2)
                c.set(x, cy - 1, h.dark);
        }
        // Long hair and a ponytail look the same from the front, with a strand on each side of the
        // face. From behind they differ in the length of the middle part, six rows against four.
        if (L.hairStyle == Hair::Long || L.hairStyle == Hair::Ponytail) {
            c.fillRect(cx - 6, cy, 2, 8, h.mid);
            c.fillRect(cx + 5, cy, 2, 8, h.dark);
            if (back)
                c.fillRect(cx - 4, cy + 4, 9, L.hairStyle == Hair::Long ? 6 : 4, h.mid);
            if (back)
                c.vline(cx, cy + 5, cy + 9, h.dark);
        }
        if (L.hairStyle == Hair::Spiky) {
            for (int i = -4; i <= 4; i += 2) {
                c.set(cx + i, cy - 6, h.mid);
                c.set(cx + i, cy - 7, h.light);
            }
        }
        if (L.hairStyle == Hair::Bun) {
            c.shadedEllipse(cx, cy - 6, 2, 2, h);
        }
    }
    // The face comes after the hair, because the hair cap reaches down to about the row where the
    // eyes begin.
    if (!back) {
        // eyes with a glint, and the mouth line
        const QRgb eye = L.glowingEyes ? rgb(250, 230, 60) : rgb(30, 24, 36);
        c.vline(cx - 2, cy + 1, cy + 2, eye);
        c.vline(cx + 2, cy + 1, cy + 2, eye);
        // Only glowing eyes change here, getting a paler upper pixel on one side; ordinary eyes
        // are painted in the same colour again.
        c.set(cx - 2, cy + 1, L.glowingEyes ? rgb(255, 255, 200) : eye);
        c.set(cx, cy + 4, L.skin.dark);
        // The blush is mixed from the figure's own skin tone, so it follows any skin ramp.
        c.set(cx - 3, cy + 3, mix(L.skin.mid, rgb(230, 110, 110), 30));
        c.set(cx + 3, cy + 3, mix(L.skin.mid, rgb(230, 110, 110), 30));
    }
    // The beard covers rows cy + 3 to cy + 5 and with them the mouth and cheeks just drawn, so the
    // mouth has to be painted again on top. It takes the hair ramp even when hairStyle is None.
    if (L.beard && !back) {
        c.fillRect(cx - 3, cy + 3, 7, 3, L.hair.mid);
        c.fillRect(cx - 2, cy + 6, 5, 1, L.hair.dark);
        c.set(cx, cy + 4, L.hair.outline);
        c.set(cx - 1, cy + 4, L.skin.dark);
        c.set(cx + 1, cy + 4, L.skin.dark);
    }
}

// Must follow drawHeadFront with the same top and back: it uses the same centre and relies on
// covering the hair and, for the hood, the whole face.
void drawHeadgearFront(Canvas& c, const Look& L, int top, bool back) {
    const int cx = 15, cy = top + 5;
    const Ramp& r = L.hat;
    switch (L.headgear) {
    case Headgear::None:
        return;
    case Headgear::Helmet:
    case Headgear::HornedHelmet: {
        // a dome down to the brow; the eyes stay free below the rim
        Canvas dome(32, 32);
        dome.shadedEllipse(cx, cy - 1, 6, 6, r, -1, -1);
        // The full ellipse is drawn on a canvas of its own so that it can be cut off at a row, and
        // pixels it left empty are not copied. With top 4, cy is 9: the front view keeps rows up
        // to 8, the back view rows up to 12 to protect the neck.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!dome.isKey(x, y) && y <= cy - 1 + (back ? 4 : 0))
                    c.set(x, y, dome.get(x, y));
        c.hline(cx - 5, cx + 5, cy - 1, r.light);
        c.hline(cx - 5, cx + 5, cy, r.dark);
        if (!back) {
            // The guard runs down column cx, between the eyes at cx - 2 and cx + 2, so both stay
            // visible.
            c.vline(cx, cy - 1, cy + 2, r.mid); // nose guard
            c.vline(cx - 5, cy, cy + 3, r.mid);
            c.vline(cx + 5, cy, cy + 3, r.dark);
        }
        if (L.headgear == Headgear::HornedHelmet) {
            const Ramp b = pal::bone();
            c.fillPolygon({{cx - 5, cy - 3}, {cx - 8, cy - 8}, {cx - 7, cy - 2}}, b.light);
            c.fillPolygon({{cx + 5, cy - 3}, {cx + 8, cy - 8}, {cx + 7, cy - 2}}, b.mid);
        }
        return;
    }
    case Headgear::Hood:
        c.fillEllipse2(2 * cx + 1, 2 * cy + 1, 13, 13, r.mid);
        c.fillRect(cx - 6, cy + 2, 13, 6, r.mid);
        c.vline(cx - 6, cy - 1, cy + 7, r.light);
        c.vline(cx + 6, cy - 1, cy + 7, r.dark);
        if (!back) {
            // The hood has just covered the head, so a plain face is painted anew in the opening.
            // A beard, glowing eyes or skull sockets drawn before do not show through it.
            c.fillEllipse2(2 * cx + 1, 2 * (cy + 1) + 1, 9, 9, L.skin.mid);
            c.hline(cx - 3, cx + 3, cy - 2, r.dark);
            c.vline(cx - 2, cy + 1, cy + 2, rgb(30, 24, 36));
            c.vline(cx + 2, cy + 1, cy + 2, rgb(30, 24, 36));
            c.set(cx, cy + 4, L.skin.dark);
        } else {
            c.vline(cx, cy - 3, cy + 6, r.dark);
        }
        return;
    case Headgear::WizardHat:
        c.fillRect(cx - 8, cy - 2, 17, 2, r.mid);
        c.hline(cx - 8, cx + 8, cy - 2, r.light);
        c.hline(cx - 8, cx + 8, cy - 1, r.dark);
        c.fillPolygon({{cx - 5, cy - 3}, {cx + 1, cy - 12}, {cx + 4, cy - 10}, {cx + 5, cy - 3}},
                      r.mid);
        c.line(cx - 4, cy - 4, cx, cy - 11, r.light);
        c.hline(cx - 4, cx + 4, cy - 4, pal::gold().mid);
        c.set(cx + 3, cy - 10, pal::gold().light);
        return;
    case Headgear::Cap:
        c.fillEllipse2(2 * cx + 1, 2 * (cy - 3) + 1, 11, 5, r.mid);
        c.hline(cx - 3, cx + 1, cy - 4, r.light);
        if (!back)
            c.hline(cx - 4, cx + 4, cy - 1, r.dark);
        return;
    case Headgear::Bandana:
        c.hline(cx - 5, cx + 5, cy - 2, r.mid);
        c.hline(cx - 5, cx + 5, cy - 1, r.dark);
        c.hline(cx - 4, cx + 4, cy - 3, r.light);
        // The knot of the cloth, which sits at the back of the head.
        if (back) {
            c.set(cx + 1, cy, r.mid);
            c.set(cx + 2, cy + 1, r.mid);
            c.set(cx - 1, cy, r.dark);
        }
        return;
    case Headgear::Crown: {
        const Ramp g = pal::gold();
        c.fillRect(cx - 4, cy - 5, 9, 2, g.mid);
        for (int x = cx - 4; x <= cx + 4; x += 2)
            c.set(x, cy - 6, g.light);
        c.set(cx, cy - 4, rgb(200, 40, 60));
        return;
    }
    }
}

// Paints the figure facing the viewer or, with back, turned away. The order is cape, legs or
// skirt, torso, arms, weapon, shield, head and headgear, each lying over the ones before. footY is
// fixed, so a larger L.shorter lowers the head and torso and takes its rows from the legs: 0 gives
// legs of six rows at rest, 2 leaves four. Keep it small, since mid-step the raised leg has only 3
// - shorter rows.
void drawBodyFront(Canvas& c, const Look& L, bool stride, bool attack, bool back) {
    // mid-step the body dips a pixel and one foot is off the ground
    const int top = 4 + L.shorter + (stride ? 1 : 0);
    const int bodyY = top + 11;
    const int legY = bodyY + 8;
    const int footY = 29;
    // cape behind everything
    if (L.cape) {
        if (back)
            shadedRect(c, 10, bodyY, 11, footY - bodyY - 1, L.capeRamp);
        else {
            // From the front the cape is a thin strip on each side of the figure; at rest the arms
            // cover its upper part.
            c.vline(9, bodyY + 1, footY - 3, L.capeRamp.dark);
            c.vline(21, bodyY + 1, footY - 3, L.capeRamp.dark);
        }
    }
    // legs or skirt
    if (L.dress || L.robe) {
        // robe wins when both flags are set. A dress ends two rows higher, which leaves row 28 for
        // the shoes, while a robe hides them until a step lifts its hem.
        const int hem = L.robe ? footY : footY - 2;
        // The skirt starts four rows inside the torso, which is painted later and hides the join.
        c.fillPolygon({{11, bodyY + 4}, {19, bodyY + 4}, {21, hem}, {9, hem}}, L.tunic.mid);
        c.line(11, bodyY + 4, 9, hem, L.tunic.light);
        c.line(19, bodyY + 4, 21, hem, L.tunic.dark);
        c.hline(9, 21, hem, L.tunic.dark);
        if (!L.robe) {
            c.fillRect(stride ? 11 : 12, hem + 1, 2, 1, L.boots.mid);
            c.fillRect(stride ? 18 : 17, hem + 1, 2, 1, L.boots.mid);
        } else if (stride) {
            c.set(12, hem, L.boots.mid);
            c.set(18, hem - 1, L.boots.mid);
        }
    } else {
        // At rest both legs run from row 23 for 29 - 23 = 6 rows. Mid-step legY is 24, so the
        // right leg has five rows and the raised left one three.
        const int leftLen = stride ? (footY - legY - 2) : (footY - legY);
        const int rightLen = footY - legY;
        shadedRect(c, 12, legY, 3, leftLen, L.pants);
        shadedRect(c, 16, legY, 3, rightLen, L.pants);
        // Boots take the last two rows of each leg, so they rise with the shortened one.
        c.fillRect(12, legY + leftLen - 2, 3, 2, L.boots.mid);
        c.fillRect(16, legY + rightLen - 2, 3, 2, L.boots.mid);
        c.set(12, legY + leftLen - 2, L.boots.light);
        c.set(16, legY + rightLen - 2, L.boots.light);
        if (stride)
            c.set(14, legY + leftLen - 1, L.boots.dark);
    }
    // torso
    shadedRect(c, 11, bodyY, 9, 8, L.tunic);
    c.hline(12, 18, bodyY, L.tunic.light);
    if (L.belt && !L.robe) {
        c.hline(11, 19, bodyY + 6, pal::leather().dark);
        if (!back)
            c.set(15, bodyY + 6, pal::gold().light);
    }
    if (L.apron && !back) {
        // The apron follows the belt and covers its middle, leaving a pixel of belt on each side,
        // and hangs four rows below the torso.
        c.fillRect(12, bodyY + 3, 7, 9, pal::bone().light);
        c.vline(18, bodyY + 3, bodyY + 11, pal::bone().mid);
        c.hline(12, 18, bodyY + 11, pal::bone().dark);
    }
    // arms: the one that holds the weapon is on the viewer's left when the
    // figure faces us and on the right when it turns away
    const int armL = 9, armR = 20;
    // The arms move a pixel in opposite directions, one down and one up, which reads as walking
    // when the frames alternate.
    const int swingL = stride ? 1 : 0, swingR = stride ? -1 : 0;
    // Sleeve and hand shift together by swing, so the hand stays attached. Bones are shown in the
    // lighter skin tone.
    auto arm = [&](int x, int swing) {
        shadedRect(c, x, bodyY + 1 + swing, 2, 5, L.tunic);
        c.fillRect(x, bodyY + 6 + swing, 2, 2, L.skull ? L.skin.light : L.skin.mid);
    };
    // Both choices are the figure's own right hand, so a weapon does not change hands when the
    // figure turns round. The shield follows the same rule on the other side.
    const int weaponX = back ? armR : armL;
    if (attack) {
        if (back) {
            // raised high over the head
            arm(armL, 0);
            // With bodyY at 15 the raised arm fills rows 10 to 15 and the hand rows 9 and 10,
            // beside the head. The head is painted later and covers whatever of the weapon reaches
            // behind it.
            c.fillRect(armR, bodyY - 5, 2, 6, L.tunic.mid);
            c.fillRect(armR, bodyY - 6, 2, 2, L.skin.mid);
            drawWeaponVertical(c, L.weapon == Weapon::None ? Weapon::None : L.weapon, armR + 1,
                               bodyY - 6, true);
            // The sweep goes from almost straight up to just below level on the right. Its centre
            // is fixed on the canvas and does not move with L.shorter.
            slash(c, 18, 9, 8, -80, 10);
        } else {
            arm(armR, 0);
            // The striking arm is a column further in and a row lower than at rest, and the weapon
            // drops with it, to bodyY + 9 instead of bodyY + 7.
            c.fillRect(armL + 1, bodyY + 2, 2, 6, L.tunic.mid);
            c.fillRect(armL + 1, bodyY + 8, 2, 2, L.skin.mid);
            if (L.weapon == Weapon::None)
                c.fillRect(armL + 1, bodyY + 8, 3, 3, L.skin.light);
            else
                drawWeaponVertical(c, L.weapon, armL + 1, bodyY + 9, false);
            // From just past straight down round to a little above level on the left, the side of
            // the weapon hand.
            slash(c, 13, 22, 8, 100, 200);
        }
    } else {
        arm(armL, swingL);
        arm(armR, swingR);
        // This is the lower row of the hand, including the swing of the arm that holds the weapon.
        // Facing us mid-step, bodyY is 16 and swingL 1, so handY is 24; without the swing the
        // weapon would slip out of the hand.
        const int handY = bodyY + 7 + (weaponX == armL ? swingL : swingR);
        drawWeaponVertical(c, L.weapon, weaponX == armL ? armL - 1 : armR + 2, handY, false);
    }
    if (L.shield) {
        // Facing us the shield covers the free arm with its full face; from behind just a dark
        // two-pixel edge shows.
        const int sx = back ? 9 : 19;
        if (!back) {
            c.fillRect(sx, bodyY + 1, 5, 7, L.shieldRamp.mid);
            c.vline(sx, bodyY + 1, bodyY + 7, L.shieldRamp.light);
            c.vline(sx + 4, bodyY + 1, bodyY + 7, L.shieldRamp.dark);
            c.hline(sx + 1, sx + 3, bodyY + 8, L.shieldRamp.mid);
            c.set(sx + 2, bodyY + 4, pal::gold().light);
        } else {
            c.fillRect(sx, bodyY + 1, 2, 7, L.shieldRamp.dark);
        }
    }
    // The head goes over the torso, and the headgear over the head, because hats and helmets have
    // to hide the hair.
    drawHeadFront(c, L, top, back);
    drawHeadgearFront(c, L, top, back);
}

// Paints the figure facing right, from the far side to the near one: cape and far arm first, near
// arm and weapon last. Unlike the front view it does not dip mid-step; the spread legs alone show
// the movement.
void drawBodySide(Canvas& c, const Look& L, bool stride, bool attack) {
    const int top = 4 + L.shorter;
    const int bodyY = top + 11;
    const int legY = bodyY + 8;
    const int footY = 29;
    const int cx = 15, cy = top + 5;
    if (L.cape)
        shadedRect(c, 10, bodyY, 3, footY - bodyY - 2, L.capeRamp);
    // far arm, swinging opposite to the near one
    if (stride && !attack) {
        // The torso is painted over this later, so what remains to be seen is the front edge of
        // the hand.
        c.fillRect(17, bodyY + 1, 2, 5, L.tunic.dark);
        c.fillRect(18, bodyY + 6, 2, 2, L.skin.dark);
    }
    if (L.dress || L.robe) {
        const int hem = L.robe ? footY : footY - 2;
        c.fillPolygon({{12, bodyY + 4}, {18, bodyY + 4}, {20, hem}, {10, hem}}, L.tunic.mid);
        c.line(18, bodyY + 4, 20, hem, L.tunic.dark);
        c.hline(10, 20, hem, L.tunic.dark);
        if (!L.robe) {
            c.fillRect(stride ? 17 : 15, hem + 1, 3, 1, L.boots.mid);
            if (stride)
                c.fillRect(11, hem + 1, 2, 1, L.boots.dark);
        }
    } else if (stride) {
        // legs apart: the far leg back, the near leg forward
        const Ramp farLeg = {L.pants.outline, L.pants.dark, L.pants.dark, L.pants.mid, L.pants.mid};
        c.fillPolygon({{13, legY}, {15, legY}, {13, footY - 1}, {11, footY - 1}}, farLeg.mid);
        c.fillRect(10, footY - 2, 3, 2, L.boots.dark);
        c.fillPolygon({{15, legY}, {17, legY}, {19, footY - 1}, {17, footY - 1}}, L.pants.mid);
        c.line(17, legY, 19, footY - 1, L.pants.dark);
        c.fillRect(17, footY - 2, 4, 2, L.boots.mid);
        c.set(17, footY - 2, L.boots.light);
    } else {
        // Standing, both legs are a single block five columns wide; the dark line down the middle
        // separates them and stops above the boots.
        shadedRect(c, 13, legY, 5, footY - legY, L.pants);
        c.vline(15, legY + 1, footY - 3, L.pants.dark);
        c.fillRect(13, footY - 2, 6, 2, L.boots.mid);
        c.set(13, footY - 2, L.boots.light);
    }
    shadedRect(c, 12, bodyY, 7, 8, L.tunic);
    if (L.belt && !L.robe)
        c.hline(12, 18, bodyY + 6, pal::leather().dark);
    if (L.apron)
        c.fillRect(17, bodyY + 3, 2, 9, pal::bone().light);
    // The shield sits at the rear of the torso and is left out of the strike. It must precede the
    // near arm, which swings across it mid-step.
    if (L.shield && !attack) {
        c.fillRect(11, bodyY, 3, 8, L.shieldRamp.mid);
        c.vline(11, bodyY, bodyY + 7, L.shieldRamp.light);
    }
    // head in profile
    c.shadedEllipse(cx, cy, 5, 5, L.skin, -1, -1);
    if (L.skull) {
        c.fillRect(cx + 1, cy, 3, 2, L.glowingEyes ? rgb(255, 80, 60) : L.skin.outline);
        c.fillRect(cx, cy + 4, 5, 2, L.skin.mid);
        c.set(cx + 3, cy + 4, L.skin.dark);
    } else {
        if (L.pointedEars)
            c.fillPolygon({{cx - 2, cy}, {cx - 6, cy - 3}, {cx - 2, cy + 2}}, L.skin.dark);
        c.set(cx + 6, cy + 2, L.skin.mid); // nose
        if (L.hairStyle != Hair::None) {
            // hair over the crown and the back of the head; the face stays clear
            for (int y = cy - 6; y <= cy + 5; ++y)
                for (int x = cx - 6; x <= cx + 6; ++x) {
                    const int dx = x - cx, dy = y - cy;
                    // Hair is a disc of radius just over 5 with the face cut out of it. Relative
                    // to the centre, (-2, 0) and (2, -2) become hair, while (-1, 0) and (3, -2)
                    // stay skin.
                    if (dx * dx + dy * dy > 30 || (dy >= -1 && dx >= -1) || (dy >= -2 && dx >= 3))
                        continue;
                    c.set(x, y,
                          dy < -3 ? (dx < 1 ? L.hair.light : L.hair.mid)
                                  : (dx < -3 ? L.hair.dark : L.hair.mid));
                }
            c.set(cx - 2, cy - 5, L.hair.highlight);
            if (L.hairStyle == Hair::Long) {
                c.fillRect(cx - 5, cy, 4, 9, L.hair.mid);
                c.vline(cx - 5, cy, cy + 8, L.hair.dark);
            }
            // In profile the ponytail hangs free behind the head, two columns outside the hair
            // disc.
            if (L.hairStyle == Hair::Ponytail)
                c.fillRect(cx - 7, cy - 1, 2, 7, L.hair.mid);
            if (L.hairStyle == Hair::Spiky)
                for (int i = -4; i <= 2; i += 2)
                    c.set(cx + i, cy - 6, L.hair.light);
            if (L.hairStyle == Hair::Bun)
                c.shadedEllipse(cx - 4, cy - 4, 2, 2, L.hair);
        }
        const QRgb eye = L.glowingEyes ? rgb(250, 230, 60) : rgb(30, 24, 36);
        c.vline(cx + 3, cy + 1, cy + 2, eye);
        if (L.beard)
            c.fillRect(cx + 1, cy + 3, 4, 3, L.hair.mid);
    }
    // headgear in profile
    const Ramp& r = L.hat;
    // The cases end with break and not with return as in drawHeadgearFront, because the near arm
    // is still to be painted after the switch.
    switch (L.headgear) {
    case Headgear::None:
        break;
    case Headgear::Helmet:
    case Headgear::HornedHelmet: {
        Canvas dome(32, 32);
        dome.shadedEllipse(cx, cy - 1, 6, 6, r, -1, -1);
        // The dome is cut as in the front view, but the columns from cx - 2 backwards reach four
        // rows lower and guard the neck.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!dome.isKey(x, y) && (y <= cy - 1 || (x <= cx - 2 && y <= cy + 3)))
                    c.set(x, y, dome.get(x, y));
        c.hline(cx - 5, cx + 6, cy - 1, r.light);
        c.hline(cx - 1, cx + 6, cy, r.dark);
        c.vline(cx - 2, cy, cy + 3, r.dark);
        if (L.headgear == Headgear::HornedHelmet)
            c.fillPolygon({{cx - 1, cy - 5}, {cx + 2, cy - 10}, {cx + 2, cy - 5}},
                          pal::bone().light);
        break;
    }
    case Headgear::Hood:
        // Taking 2 from the doubled centre moves the hood one pixel towards the back of the head.
        // The face patch and eye below are painted again, as the hood has covered them.
        c.fillEllipse2(2 * cx + 1 - 2, 2 * cy + 1, 13, 13, r.mid);
        c.fillRect(cx - 6, cy + 2, 8, 6, r.mid);
        c.vline(cx - 6, cy, cy + 7, r.light);
        c.fillRect(cx + 1, cy, 3, 4, L.skin.mid);
        c.vline(cx + 3, cy + 1, cy + 2, rgb(30, 24, 36));
        break;
    case Headgear::WizardHat:
        c.fillRect(cx - 7, cy - 2, 15, 2, r.mid);
        c.hline(cx - 7, cx + 7, cy - 2, r.light);
        c.fillPolygon({{cx - 4, cy - 3}, {cx - 2, cy - 12}, {cx - 6, cy - 11}, {cx + 4, cy - 3}},
                      r.mid);
        c.hline(cx - 4, cx + 3, cy - 4, pal::gold().mid);
        break;
    case Headgear::Cap:
        c.fillEllipse2(2 * cx + 1, 2 * (cy - 3) + 1, 11, 5, r.mid);
        c.hline(cx + 2, cx + 6, cy - 2, r.dark);
        break;
    case Headgear::Bandana:
        c.hline(cx - 5, cx + 5, cy - 2, r.mid);
        c.hline(cx - 5, cx + 5, cy - 1, r.dark);
        // Two loose pixels trail behind the head as the ends of the cloth.
        c.set(cx - 6, cy, r.mid);
        c.set(cx - 7, cy + 1, r.mid);
        break;
    case Headgear::Crown:
        c.fillRect(cx - 4, cy - 5, 8, 2, pal::gold().mid);
        c.set(cx - 3, cy - 6, pal::gold().light);
        c.set(cx + 1, cy - 6, pal::gold().light);
        break;
    }
    // near arm, with the weapon in front of the body
    if (attack) {
        // The arm is stretched level, columns 15 to 20, with the hand at 21 and 22, where the
        // weapon takes over.
        c.fillRect(15, bodyY + 1, 6, 2, L.tunic.mid);
        c.hline(15, 20, bodyY + 3, L.tunic.dark);
        c.fillRect(21, bodyY + 1, 2, 3, L.skin.mid);
        drawWeaponHorizontal(c, L.weapon, 22, bodyY + 2);
        // Column 21 plus the outer radius of 10 gives 31, the last column of the frame, so a
        // larger radius would run off the edge.
        slash(c, 21, bodyY + 1, 9, -60, 60);
    } else {
        const int swing = stride ? -2 : 0;
        // The sleeve moves by half the swing and the hand by all of it, so the arm slants:
        // mid-step the sleeve starts at column 13 and the hand at 12. The weapon uses the hand's
        // column and stays in its grip.
        shadedRect(c, 14 + swing / 2, bodyY + 1, 3, 5, L.tunic);
        c.fillRect(14 + swing, bodyY + 6, 2, 2, L.skull ? L.skin.light : L.skin.mid);
        if (L.weapon != Weapon::None)
            drawWeaponVertical(c, L.weapon, 14 + swing, bodyY + 7, false);
    }
}

} // namespace

// Any dir other than DirUp, DirDown and DirLeft yields the right-facing view. The painters start
// from a fresh canvas, so frames do not depend on each other or on the order in which they are
// requested.
Canvas paintHumanoidFrame(const Look& look, int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    if (dir == DirDown || dir == DirUp) {
        drawBodyFront(c, look, stride, attack, dir == DirUp);
    } else {
        drawBodySide(c, look, stride, attack);
        if (dir == DirLeft)
            c = c.mirrored();
    }
    // Outlining waits until everything is drawn and mirrored, so the dark edge follows the
    // finished silhouette, including the weapon and the streak of the blow.
    c.outline(rgb(20, 16, 24));
    return c;
}

// Calls frame twelve times, three steps for each direction, and places each result by its index:
// facing left, the strike is 2 * 3 + 2 = 8, the ninth tile. The callback must hold a target, as
// calling an empty std::function throws, and never sees stride and attack both true.
QImage paintSpriteSheet(const std::function<Canvas(int dir, bool stride, bool attack)>& frame) {
    Canvas sheet(12 * kTile, kTile);
    for (int dir = 0; dir < 4; ++dir)
        for (int step = 0; step < 3; ++step) {
            const bool attack = step == 2;
            // rest pose on the frame shown while standing, stride on the other
            const bool restOnStep1 = dir == DirUp || dir == DirLeft;
            // Up and left stride on step 0 and rest on step 1, down and right the other way round.
            // Step 2 is the strike in every direction.
            const bool stride = !attack && (restOnStep1 ? step == 0 : step == 1);
            sheet.blit(frame(dir, stride, attack), (dir * 3 + step) * kTile, 0, false);
        }
    return sheet.toImage();
}

} // namespace assetgen

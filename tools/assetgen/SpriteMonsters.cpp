/*
 * Paints 32 x 32 frames of seven creatures, each by a function that takes the same direction,
 * stride and attack arguments as the callback of paintSpriteSheet. Each starts from a fresh
 * canvas, draws from back to front and ends in finish, which adds the outline. The rat, wolf and
 * snake have a separate side view, drawn facing right on a second canvas and mirrored for left.
 * The others keep one body for every direction and show where they look by shifting the face,
 * which is left out when they turn away.
 */
#include "SpriteMonsters.h"

#include "SpriteHumanoid.h"

#include <cmath>

namespace assetgen {

namespace {

// QRgb is laid out as 0xAARRGGBB, so the leading FF makes this dark tone opaque; 0xFFFFFFFF below
// is opaque white.
constexpr QRgb kInk = 0xFF141018;

// Has to be the last step of a painter, since anything drawn afterwards would lie over the outline
// or outside it.
Canvas finish(Canvas c) {
    c.outline(kInk);
    return c;
}

} // namespace

Canvas paintSlime(int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    const Ramp g = makeRamp(rgb(80, 190, 90));
    // The body changes shape but keeps its weight on the ground: 22 + 7 and 23 + 6 both put the
    // underside at row 29. The strike stretches it tall and narrow, with the underside at 28. The
    // commas keep all three assignments under their if.
    int rx = 9, ry = 7, cy = 22;
    if (stride)
        rx = 10, ry = 6, cy = 23;
    if (attack)
        rx = 7, ry = 10, cy = 18;
    c.shadedEllipse(15, cy, rx, ry, g, -1, -1);
    c.hline(15 - rx + 2, 15 + rx - 2, cy + ry, g.dark);
    // a glint and a bubble inside
    c.set(11, cy - ry + 2, rgb(240, 255, 240));
    // The glint is measured from the top of the body, cy - ry, so it moves along when the slime is
    // squashed or stretched.
    c.set(12, cy - ry + 2, g.highlight);
    c.set(18, cy + 2, g.light);
    if (dir != DirUp) {
        // The body is symmetrical, so moving the eyes three pixels is enough to turn it and no
        // mirroring is needed.
        const int shift = dir == DirLeft ? -3 : (dir == DirRight ? 3 : 0);
        const int ey = cy - 1;
        c.fillRect(12 + shift, ey, 2, 3, kInk);
        c.fillRect(17 + shift, ey, 2, 3, kInk);
        c.set(12 + shift, ey, 0xFFFFFFFF);
        c.set(17 + shift, ey, 0xFFFFFFFF);
        if (attack)
            c.hline(13 + shift, 17 + shift, ey + 5, kInk);
    }
    return finish(c);
}

Canvas paintRat(int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    const Ramp fur = makeRamp(rgb(130, 110, 100));
    const QRgb pink = rgb(230, 150, 160);
    if (dir == DirDown || dir == DirUp) {
        const bool front = dir == DirDown;
        // tail first
        const int tailY = front ? 12 : 28;
        c.line(15, front ? 16 : 26, 18, tailY, pink);
        c.line(18, tailY, 20, front ? 8 : 30, pink);
        c.shadedEllipse(15, 20, 6, 7, fur);
        // One foot goes down a pixel and the other up, so the pair alternates with the rest pose.
        const int feetShift = stride ? 1 : 0;
        c.fillRect(10, 24 + feetShift, 2, 2, pink);
        c.fillRect(19, 24 - feetShift, 2, 2, pink);
        if (front) {
            // Lowering the head by two rows brings it towards the viewer. The turned-away view
            // below does not use attack.
            const int hy = attack ? 27 : 25;
            c.shadedEllipse(15, hy, 4, 3, fur);
            c.fillCircle(11, hy - 3, 2, fur.light);
            c.fillCircle(19, hy - 3, 2, fur.light);
            c.set(11, hy - 3, pink);
            c.set(19, hy - 3, pink);
            c.set(13, hy, kInk);
            c.set(17, hy, kInk);
            c.set(15, hy + 3, pink);
            if (attack)
                c.set(14, hy + 3, 0xFFFFFFFF), c.set(16, hy + 3, 0xFFFFFFFF);
        } else {
            c.shadedEllipse(15, 14, 4, 3, fur);
            c.fillCircle(11, 13, 2, fur.mid);
            c.fillCircle(19, 13, 2, fur.mid);
        }
    } else {
        Canvas r(32, 32);
        // The lunge moves just the head, by three columns. The body reaches column 21 and the
        // moved head begins at 24 - 4 = 20, so they still overlap.
        const int lunge = attack ? 3 : 0;
        r.line(7, 22, 3, 18, pink);
        r.line(3, 18, 2, 24, pink);
        r.shadedEllipse(13, 22, 8, 5, fur);
        r.shadedEllipse(21 + lunge, 21, 4, 4, fur);
        r.fillPolygon({{24 + lunge, 19}, {28 + lunge, 22}, {24 + lunge, 24}}, fur.mid);
        r.set(28 + lunge, 22, pink);
        r.fillCircle(19 + lunge, 17, 2, fur.light);
        r.set(19 + lunge, 17, pink);
        r.set(23 + lunge, 20, kInk);
        if (attack)
            r.set(26 + lunge, 24, 0xFFFFFFFF), r.set(27 + lunge, 24, 0xFFFFFFFF);
        // The feet spread from columns 8 and 17 to 6 and 19, still under the body.
        const int s = stride ? 2 : 0;
        r.fillRect(8 - s, 26, 2, 2, pink);
        r.fillRect(17 + s, 26, 2, 2, pink);
        c = dir == DirLeft ? r.mirrored() : r;
    }
    return finish(c);
}

Canvas paintBat(int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    const Ramp b = makeRamp(rgb(96, 70, 120));
    const Ramp wing = makeRamp(rgb(70, 50, 96));
    // The body sinks two rows while the wings are down and rises again with them up.
    const int cy = stride ? 15 : 13;
    const bool side = dir == DirLeft || dir == DirRight;
    // Seen from the side the wings are foreshortened. The halves start from columns 15 and 16, so
    // with span 13 the tips are at 2 and 29, the same distance from both edges.
    const int span = side ? 9 : 13;
    if (stride) { // wings down
        c.fillPolygon({{15, cy}, {15 - span, cy + 8}, {15 - span + 4, cy + 5}, {15 - 4, cy + 7}},
                      wing.mid);
        c.fillPolygon({{16, cy}, {16 + span, cy + 8}, {16 + span - 4, cy + 5}, {16 + 4, cy + 7}},
                      wing.dark);
    } else { // wings up
        c.fillPolygon({{15, cy + 1},
                       {15 - span, cy - 8},
                       {15 - span + 3, cy - 2},
                       {15 - 6, cy + 1},
                       {15 - 3, cy + 4}},
                      wing.mid);
        c.fillPolygon({{16, cy + 1},
                       {16 + span, cy - 8},
                       {16 + span - 3, cy - 2},
                       {16 + 6, cy + 1},
                       {16 + 3, cy + 4}},
                      wing.dark);
        c.line(15, cy, 15 - span, cy - 8, wing.light);
    }
    // The body comes after the wings and covers the place where they join.
    c.shadedEllipse(15, cy + 1, 4, 4, b);
    c.fillPolygon({{12, cy - 3}, {12, cy - 7}, {14, cy - 3}}, b.mid);
    c.fillPolygon({{17, cy - 3}, {19, cy - 7}, {19, cy - 3}}, b.dark);
    if (dir != DirUp) {
        const int shift = dir == DirLeft ? -2 : (dir == DirRight ? 2 : 0);
        c.set(13 + shift, cy, rgb(255, 60, 60));
        c.set(17 + shift, cy, rgb(255, 60, 60));
        if (attack) {
            c.set(14 + shift, cy + 3, 0xFFFFFFFF);
            c.set(16 + shift, cy + 3, 0xFFFFFFFF);
        }
    }
    c.fillRect(14, cy + 5, 1, 2, b.dark);
    c.fillRect(17, cy + 5, 1, 2, b.dark);
    return finish(c);
}

Canvas paintWolf(int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    const Ramp fur = makeRamp(rgb(128, 132, 150));
    const Ramp belly = pal::bone();
    if (dir == DirDown) {
        c.shadedEllipse(15, 20, 8, 6, fur);
        const int s = stride ? 1 : 0;
        // The paws are a row apart in both poses and trade places: at rest they start at rows 24
        // and 23, mid-step at 23 and 24.
        c.fillRect(10, 24 - s, 3, 6, fur.mid);
        c.fillRect(18, 24 + s - 1, 3, 6, fur.dark);
        // The head drops two rows to strike; ears, muzzle, eyes and teeth are all measured from hy
        // and follow it.
        const int hy = attack ? 16 : 14;
        c.shadedEllipse(15, hy, 6, 5, fur);
        c.fillPolygon({{10, hy - 3}, {9, hy - 10}, {13, hy - 5}}, fur.mid);
        c.fillPolygon({{20, hy - 3}, {21, hy - 10}, {17, hy - 5}}, fur.dark);
        c.fillRect(13, hy + 2, 5, 4, belly.light);
        c.set(15, hy + 3, kInk);
        c.set(12, hy, rgb(240, 200, 60));
        c.set(18, hy, rgb(240, 200, 60));
        if (attack) {
            c.hline(13, 17, hy + 5, rgb(150, 30, 40));
            c.set(13, hy + 4, 0xFFFFFFFF);
            c.set(17, hy + 4, 0xFFFFFFFF);
        }
    } else if (dir == DirUp) {
        c.shadedEllipse(15, 19, 8, 7, fur);
        c.fillPolygon({{15, 24}, {13, 30}, {18, 30}}, fur.light);
        // The hind legs move a row in opposite directions. This view has no strike of its own, so
        // attack changes nothing here.
        const int s = stride ? 1 : 0;
        c.fillRect(9, 22 + s, 3, 6, fur.dark);
        c.fillRect(19, 22 - s, 3, 6, fur.dark);
        c.shadedEllipse(15, 11, 6, 5, fur);
        c.fillPolygon({{10, 9}, {9, 2}, {13, 7}}, fur.mid);
        c.fillPolygon({{20, 9}, {21, 2}, {17, 7}}, fur.dark);
    } else {
        Canvas r(32, 32);
        const int lunge = attack ? 2 : 0;
        // tail
        r.fillPolygon({{7, 17}, {1, 12}, {2, 17}, {6, 20}}, fur.mid);
        r.set(1, 12, belly.light);
        // legs: far pair darker
        const int s = stride ? 2 : 0;
        // The far legs go before the body and the near ones after it, which gives the depth.
        // Mid-step the far pair closes, from columns 9 and 19 to 11 and 17, while the near pair
        // opens, from 7 and 20 to 5 and 22.
        r.fillRect(9 + s, 22, 2, 7, fur.dark);
        r.fillRect(19 - s, 22, 2, 7, fur.dark);
        r.shadedEllipse(14, 19, 9, 5, fur);
        // The pale belly line must precede the near legs, which cover its two ends.
        r.hline(9, 20, 23, belly.mid);
        r.fillRect(7 - s, 22, 3, 7, fur.mid);
        r.fillRect(20 + s, 22, 3, 7, fur.mid);
        // head and snout
        r.shadedEllipse(23 + lunge, 14, 4, 4, fur);
        r.fillRect(26 + lunge, 15, 5, 3, fur.mid);
        r.hline(26 + lunge, 30 + lunge, 18, belly.light);
        r.set(30 + lunge, 15, kInk);
        r.fillPolygon({{21 + lunge, 11}, {21 + lunge, 5}, {24 + lunge, 10}}, fur.light);
        r.set(24 + lunge, 13, rgb(240, 200, 60));
        if (attack) {
            // The open mouth replaces the pale jaw line drawn above in the same row.
            r.hline(26 + lunge, 30 + lunge, 18, rgb(150, 30, 40));
            r.set(27 + lunge, 18, 0xFFFFFFFF);
            r.set(29 + lunge, 18, 0xFFFFFFFF);
        }
        c = dir == DirLeft ? r.mirrored() : r;
    }
    return finish(c);
}

Canvas paintSpider(int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    const Ramp b = makeRamp(rgb(70, 60, 80));
    const Ramp legs = makeRamp(rgb(50, 40, 56));
    const int s = stride ? 2 : 0;
    for (int i = 0; i < 4; ++i) {
        const int y = 14 + i * 3;
        // Neighbouring legs move in opposite directions, and so do the left and right leg of a
        // pair. Mid-step the first left knee is at 14 - 4 + 2 = 12 and the right one at 14 - 4 - 2
        // = 8.
        const int lift = (i % 2 == 0) ? s : -s;
        c.line(13, y, 6, y - 4 + lift, legs.mid);
        c.line(6, y - 4 + lift, 3, y + 3 + lift, legs.mid);
        c.line(18, y, 25, y - 4 - lift, legs.dark);
        c.line(25, y - 4 - lift, 28, y + 3 - lift, legs.dark);
    }
    // Turning away swaps the order of head and abdomen: the head is above it at row 12, otherwise
    // below it at row 22. The side directions use the facing view.
    const int headY = dir == DirUp ? 12 : 22;
    const int bodyY = dir == DirUp ? 21 : 14;
    c.shadedEllipse(15, bodyY, 7, 6, b);
    c.set(13, bodyY - 1, rgb(200, 40, 40));
    c.set(14, bodyY, rgb(200, 40, 40));
    c.set(16, bodyY, rgb(200, 40, 40));
    c.set(17, bodyY - 1, rgb(200, 40, 40));
    c.shadedEllipse(15, headY, 4, 3, b);
    if (dir != DirUp) {
        const int shift = dir == DirLeft ? -1 : (dir == DirRight ? 1 : 0);
        c.set(13 + shift, headY, rgb(255, 90, 90));
        c.set(15 + shift, headY - 1, rgb(255, 90, 90));
        c.set(17 + shift, headY, rgb(255, 90, 90));
        // The fangs reach two rows further down in the strike.
        c.set(14 + shift, headY + 3 + (attack ? 2 : 0), pal::bone().light);
        c.set(16 + shift, headY + 3 + (attack ? 2 : 0), pal::bone().light);
    }
    return finish(c);
}

Canvas paintGhost(int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    const Ramp g = {rgb(70, 80, 120), rgb(150, 170, 210), rgb(190, 206, 236), rgb(220, 232, 250),
                    rgb(246, 250, 255)};
    const int bob = stride ? 1 : 0;
    c.shadedEllipse(15, 12 + bob, 8, 8, g);
    // The sheet is 17 columns wide, 7 to 23, the full width of the dome above it, and ends at row
    // 23 + bob, just where the hem takes over.
    c.fillRect(7, 12 + bob, 17, 12, g.mid);
    c.vline(7, 12 + bob, 23 + bob, g.light);
    c.vline(23, 12 + bob, 23 + bob, g.dark);
    // wavy hem that flutters between the steps
    for (int x = 7; x <= 23; ++x) {
        // The hem hangs in pairs of columns with 0, 1 or 2 extra rows. At rest columns 8 and 9 get
        // 1, 10 and 11 get 2, 12 and 13 get 0; adding 2 to x mid-step moves the pattern along by
        // one pair.
        const int w = ((x + (stride ? 2 : 0)) / 2) % 3;
        c.vline(x, 24 + bob, 24 + bob + w, w == 2 ? g.dark : g.mid);
    }
    if (attack) {
        // The arms sit at fixed rows and ignore bob, which fits a sheet where strike and stride
        // never coincide.
        c.fillPolygon({{7, 15}, {2, 11}, {3, 16}, {7, 19}}, g.light);
        c.fillPolygon({{23, 15}, {28, 11}, {27, 16}, {23, 19}}, g.dark);
    }
    if (dir != DirUp) {
        const int shift = dir == DirLeft ? -3 : (dir == DirRight ? 3 : 0);
        c.fillRect(11 + shift, 10 + bob, 3, 4, rgb(30, 30, 60));
        c.fillRect(17 + shift, 10 + bob, 3, 4, rgb(30, 30, 60));
        c.fillRect(14 + shift, 16 + bob, 3, attack ? 4 : 2, rgb(30, 30, 60));
    }
    return finish(c);
}

Canvas paintSnake(int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    const Ramp s = makeRamp(rgb(90, 150, 60));
    const Ramp belly = makeRamp(rgb(210, 200, 110));
    if (dir == DirLeft || dir == DirRight) {
        Canvas r(32, 32);
        // the body winds along the ground; the wave travels between the steps
        const double phase = stride ? 3.14159 : 0.0;
        for (int x = 3; x < 22; ++x) {
            const int y = 25 + static_cast<int>(std::lround(1.6 * std::sin(x * 0.55 + phase)));
            // Each column is a slice four rows tall, light on top and belly-coloured at the
            // bottom, so the shading follows the wave.
            r.fillRect(x, y - 2, 1, 4, s.mid);
            r.set(x, y - 2, s.light);
            r.set(x, y + 1, belly.mid);
            if (x % 3 == 0)
                r.set(x, y - 1, s.dark);
        }
        // The strike throws the head forward and up, from (22, 19) to (25, 17). The tongue then
        // ends at column 25 + 6 = 31, the last one in the frame.
        const int hx = attack ? 25 : 22, hy = attack ? 17 : 19;
        r.line(20, 24, hx - 1, hy + 3, s.mid);
        r.line(21, 24, hx, hy + 3, s.dark);
        r.shadedEllipse(hx, hy, 4, 3, s);
        r.set(hx + 1, hy - 1, kInk);
        if (attack) {
            r.line(hx + 4, hy + 1, hx + 6, hy + 1, rgb(220, 40, 50));
            r.set(hx + 6, hy, rgb(220, 40, 50));
        }
        c = dir == DirLeft ? r.mirrored() : r;
    } else {
        // coiled up, the neck rising in a curve to the head
        c.shadedEllipse(15, 25, 11, 4, s);
        c.hline(6, 24, 27, s.dark);
        c.shadedEllipse(15, 22, 8, 3, s);
        c.hline(9, 21, 24, s.dark);
        // The head is at row 13 at rest, 14 mid-step and 11 in the strike; the neck below grows or
        // shrinks to match.
        const int hy = attack ? 11 : 13 + (stride ? 1 : 0);
        const int sway = stride ? 1 : -1;
        for (int y = hy + 2; y <= 21; ++y) {
            // The neck bends in stretches of four rows counted from the head. At rest, with hy 13,
            // rows 15 and 16 are at column 14, rows 17 to 20 at 13 and row 21 at 14 again;
            // mid-step the bend goes to the other side.
            const int x = 14 + ((y - hy) % 8 < 4 ? 0 : sway);
            c.fillRect(x, y, 3, 1, s.mid);
            c.set(x, y, s.light);
            if (dir == DirDown)
                c.set(x + 1, y, belly.mid);
        }
        // diamond markings along the coils
        for (int x = 7; x < 25; x += 4) {
            // Four dark pixels surround the centre (x, 25), which keeps its colour; a new diamond
            // begins every fourth column.
            c.setOnArt(x, 24, s.dark);
            c.setOnArt(x + 1, 25, s.dark);
            c.setOnArt(x, 26, s.dark);
            c.setOnArt(x - 1, 25, s.dark);
        }
        for (int x = 10; x < 22; x += 4)
            c.setOnArt(x, 21, s.dark);
        // The head comes after the neck, whose top row lies beneath it.
        c.shadedEllipse(15, hy, 4, 3, s);
        c.hline(12, 18, hy + 3, s.dark);
        if (dir == DirDown) {
            c.set(13, hy, rgb(250, 220, 60));
            c.set(17, hy, rgb(250, 220, 60));
            c.set(13, hy + 1, kInk);
            c.set(17, hy + 1, kInk);
            if (attack) {
                c.vline(15, hy + 3, hy + 5, rgb(220, 40, 50));
                c.set(14, hy + 6, rgb(220, 40, 50));
                c.set(16, hy + 6, rgb(220, 40, 50));
            }
        } else {
            // Turned away, the head shows three dark scales in place of eyes and tongue.
            c.set(15, hy - 1, s.dark);
            c.set(14, hy, s.dark);
            c.set(16, hy, s.dark);
        }
    }
    return finish(c);
}

} // namespace assetgen

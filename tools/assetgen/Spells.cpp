/*
 * Paints the spell animations and returns each as one horizontal strip of frames. paintSpells
 * walks a table of name, frame count and painter, gives the painter a new canvas per frame and
 * copies that into the strip. A painter works out its picture from the frame index f and, where it
 * needs the end of the animation, the count n; it keeps nothing between frames, so a frame can be
 * painted alone. Positions are fixed pixel numbers around x = 16 and do not follow kTile.
 */
#include "Assets.h"
#include "Canvas.h"
#include "Rng.h"

#include <cmath>

namespace assetgen {

namespace {

// A glowing mote: bright core, coloured glow around it.
void mote(Canvas& c, int x, int y, int size, const Ramp& r) {
    if (size <= 0)
        return;
    if (size == 1) {
        c.set(x, y, r.light);
        return;
    }
    if (size == 2) {
        c.set(x, y, r.highlight);
        c.set(x - 1, y, r.mid);
        c.set(x + 1, y, r.mid);
        c.set(x, y - 1, r.mid);
        c.set(x, y + 1, r.mid);
        return;
    }
    c.fillCircle(x, y, size - 1, r.mid);
    c.fillCircle(x, y, std::max(0, size - 2), r.light);
    c.set(x, y, r.highlight);
}

// A four-pointed twinkle.
void star(Canvas& c, int x, int y, int arm, const Ramp& r) {
    for (int i = 1; i <= arm; ++i) {
        // The tip is dimmer than the rest of the arm, so arm = 1 gives four mid pixels round a
        // bright centre.
        const QRgb col = i == arm ? r.mid : r.light;
        c.set(x + i, y, col);
        c.set(x - i, y, col);
        c.set(x, y + i, col);
        c.set(x, y - i, col);
    }
    c.set(x, y, r.highlight);
    if (arm >= 3) {
        c.set(x + 1, y + 1, r.mid);
        c.set(x - 1, y - 1, r.mid);
        c.set(x + 1, y - 1, r.mid);
        c.set(x - 1, y + 1, r.mid);
    }
}

using Painter = void (*)(Canvas&, int frame, int frames);

void heal(Canvas& c, int f, int n) {
    const Ramp g = {rgb(20, 80, 40), rgb(60, 170, 80), rgb(110, 220, 120), rgb(190, 250, 190),
                    rgb(255, 255, 255)};
    // motes spiral upwards while a cross shines and fades
    for (int i = 0; i < 6; ++i) {
        // 1.047 is about a sixth of a turn, which spaces six motes evenly. Each frame adds 0.6 to
        // the angle and lifts y by 4, and the two together make the spiral.
        const double a = i * 1.047 + f * 0.6;
        const int x = 16 + static_cast<int>(std::lround(std::cos(a) * 10));
        const int y = 27 - f * 4 - (i % 3) * 3;
        mote(c, x, y, (i + f) % 3 == 0 ? 2 : 1, g);
    }
    // Grows, then shrinks: with six frames the sizes are 1, 2, 3, 3, 2, 1.
    const int size = f < n / 2 ? f + 1 : n - f;
    if (size > 0) {
        c.fillRect(15, 16 - size * 2, 3, size * 4 + 1, g.light);
        c.fillRect(16 - size * 2, 17 - 1, size * 4 + 1, 3, g.light);
        // The highlight lines go on last, or the wider bars would cover them.
        c.vline(16, 16 - size * 2, 16 + size * 2, g.highlight);
        c.hline(16 - size * 2, 16 + size * 2, 17, g.highlight);
    }
}

void fire(Canvas& c, int f, int n) {
    const Ramp r = pal::lava();
    if (f < n / 2) {
        // flames rise from the ground
        const int h = 6 + f * 5;
        for (int k = 0; k < 3; ++k) {
            // The middle flame is 4 taller than its neighbours, and the parity term makes them
            // flicker in turn: heights are 2, 8, 2 in frame 0 and 19, 21, 19 in frame 3.
            const int x = 9 + k * 7, hh = h - (k == 1 ? 0 : 4) + ((f + k) % 2) * 2;
            c.fillPolygon({{x - 4, 29},
                           {x - 2, 29 - hh / 2},
                           {x, 29 - hh},
                           {x + 2, 29 - hh / 2},
                           {x + 4, 29}},
                          r.mid);
            c.fillPolygon({{x - 2, 29}, {x, 29 - hh * 2 / 3}, {x + 2, 29}}, r.light);
            c.vline(x, 29 - hh / 3, 29, r.highlight);
        }
    } else {
        // the burst, then embers drifting away
        const int t = f - n / 2;
        // With eight frames t runs 0 to 3 and rad is 6, 9, 12, 15. The filled burst shows for the
        // first two; after that the embers are left alone.
        const int rad = 6 + t * 3;
        if (t < 2) {
            c.fillCircle(16, 18, rad, r.mid);
            c.fillCircle(16, 18, rad - 3, r.light);
            // In the first burst frame rad - 6 is 0, so the minimum of 1 keeps a bright core.
            c.fillCircle(16, 18, std::max(1, rad - 6), r.highlight);
        }
        // Seeded from t, so the scatter changes between frames but a given frame comes out the
        // same on each run.
        Rng rng(40 + t);
        for (int i = 0; i < 10; ++i) {
            const double a = i * 0.628;
            const int d = rad + rng.below(3);
            mote(c, 16 + static_cast<int>(std::lround(std::cos(a) * d)),
                 18 + static_cast<int>(std::lround(std::sin(a) * d)) - t, t < 3 ? 2 : 1, r);
        }
    }
}

void ice(Canvas& c, int f, int n) {
    const Ramp r = {rgb(30, 60, 110), rgb(90, 150, 210), rgb(150, 200, 240), rgb(210, 236, 252),
                    rgb(255, 255, 255)};
    const int grow = std::min(f + 1, 4);
    if (f < n - 2) {
        // shards shoot up around the target
        const int xs[5] = {6, 11, 16, 21, 26}, hs[5] = {5, 8, 11, 8, 6};
        for (int k = 0; k < 5; ++k) {
            // Height doubles the table value at full growth: the middle shard's 11 gives 5, 11,
            // 16, 22 over the first four frames.
            const int h = hs[k] * grow / 2;
            c.fillPolygon({{xs[k] - 2, 29}, {xs[k], 29 - h}, {xs[k] + 2, 29}}, r.mid);
            c.line(xs[k] - 1, 28, xs[k], 29 - h, r.highlight);
            c.line(xs[k] + 1, 28, xs[k] + 1, 29 - h / 2, r.dark);
        }
        star(c, 16, 10 - f, 2 + f % 2, r);
    } else {
        // they shatter into glittering splinters
        const int t = f - (n - 2);
        for (int i = 0; i < 12; ++i) {
            const double a = i * 0.5236;
            const int d = 8 + t * 5;
            c.set(16 + static_cast<int>(std::lround(std::cos(a) * d)),
                  20 + static_cast<int>(std::lround(std::sin(a) * d * 0.7)),
                  i % 2 ? r.light : r.highlight);
        }
        star(c, 16, 20, 3 - t, r);
    }
}

void lightning(Canvas& c, int f, int) {
    const Ramp r = {rgb(60, 50, 20), rgb(200, 170, 40), rgb(250, 230, 80), rgb(255, 250, 190),
                    rgb(255, 255, 255)};
    // Eight x positions for seven segments, since each segment also reads the next entry. Swapping
    // paths on odd frames makes the bolt jump.
    static const int pathA[] = {17, 13, 19, 12, 18, 14, 16, 17};
    static const int pathB[] = {14, 18, 12, 17, 15, 19, 14, 16};
    const int* path = (f % 2) ? pathB : pathA;
    int x = path[0];
    for (int seg = 0; seg < 7; ++seg) {
        const int y0 = seg * 4, y1 = y0 + 4;
        const int nx = path[seg + 1];
        c.line(x - 1, y0, nx - 1, y1, r.mid);
        c.line(x + 1, y0, nx + 1, y1, r.mid);
        c.line(x, y0, nx, y1, r.highlight);
        if (seg == 3 && f < 3)
            c.line(x, y1, x + 6, y1 + 5, r.light);
        // Must stay last in the loop: the next segment starts where this one ended.
        x = nx;
    }
    if (f >= 1) {
        c.fillEllipse(16, 29, 7 + f, 2, r.light);
        c.fillEllipse(16, 29, 3 + f, 1, r.highlight);
    }
    // This is the last of the four frames set in paintSpells; a different count there needs this
    // test and the fork's f < 3 adjusted.
    if (f == 3) {
        star(c, 8, 24, 2, r);
        star(c, 24, 22, 2, r);
    }
}

void poison(Canvas& c, int f, int) {
    const Ramp r = {rgb(30, 50, 20), rgb(80, 130, 40), rgb(130, 190, 60), rgb(190, 230, 110),
                    rgb(240, 255, 200)};
    const Ramp purple = makeRamp(rgb(140, 70, 170));
    // a sickly cloud with bubbles that rise and burst
    const int cy = 22 - f;
    c.fillEllipse(16, cy, 10, 5, r.dark);
    c.fillEllipse(12, cy - 2, 5, 4, r.mid);
    c.fillEllipse(20, cy - 1, 6, 4, r.mid);
    c.fillEllipse(15, cy - 3, 3, 2, r.light);
    for (int i = 0; i < 5; ++i) {
        // The modulo sends a bubble back to the bottom after 20 rows, keeping y between 26 and 7;
        // i * 7 staggers the starts.
        const int x = 7 + i * 5, y = 26 - ((f * 3 + i * 7) % 20);
        // Each bubble bursts on one frame in four: bubble 3 in frame 0, bubble 0 in frame 3.
        const int size = ((f + i) % 4 == 3) ? 0 : 1 + (i % 2);
        if (size == 0) { // a burst bubble
            c.set(x - 1, y, r.highlight);
            c.set(x + 1, y, r.highlight);
            c.set(x, y - 1, r.highlight);
        } else {
            c.fillCircle(x, y, size, r.light);
            // The comparison adds 1 for a small bubble, putting the glint on its centre; a bubble
            // of size 2 gets it up and to the left.
            c.set(x - 1 + (size == 1), y - 1 + (size == 1), r.highlight);
        }
    }
    c.set(9 + f, cy + 4, purple.light);
    c.set(22 - f, cy + 3, purple.light);
}

void shield(Canvas& c, int f, int n) {
    const Ramp r = {rgb(20, 40, 90), rgb(60, 110, 200), rgb(110, 170, 240), rgb(180, 220, 255),
                    rgb(255, 255, 255)};
    // The ring opens through 6, 9 and 12 and then holds at 14.
    const int rad = std::min(14, 6 + f * 3);
    c.ellipseRing(16, 17, rad, rad, r.mid);
    if (rad > 3)
        c.ellipseRing(16, 17, rad - 1, rad - 1, r.dark);
    // a sparkle running round the ring
    const double a = f * 1.2;
    star(c, 16 + static_cast<int>(std::lround(std::cos(a) * rad)),
         17 + static_cast<int>(std::lround(std::sin(a) * rad)), 2, r);
    // In the last two frames a grid of dots fills the ring. The step of 3 is odd, so the parity
    // test picks a checkerboard, and f swaps its two halves between the frames; rad - 2 keeps the
    // dots off the ring.
    if (f >= n - 2) {
        for (int y = 17 - rad; y <= 17 + rad; y += 3)
            for (int x = 16 - rad; x <= 16 + rad; x += 3)
                if ((x - 16) * (x - 16) + (y - 17) * (y - 17) < (rad - 2) * (rad - 2) &&
                    (x + y + f) % 2)
                    c.set(x, y, r.light);
    }
}

void teleport(Canvas& c, int f, int n) {
    const Ramp r = {rgb(50, 20, 80), rgb(120, 60, 190), rgb(170, 110, 240), rgb(220, 180, 255),
                    rgb(255, 255, 255)};
    // a column of light that narrows into a flash
    const int half = f < n - 2 ? 8 - f / 2 : 2;
    for (int y = 2; y < 30; ++y)
        for (int x = 16 - half; x <= 16 + half; ++x)
            if (((x + y * 2 + f * 3) % 7) == 0)
                c.set(x, y, r.mid);
    c.vline(16 - half, 4, 29, r.light);
    c.vline(16 + half, 4, 29, r.light);
    c.fillEllipse(16, 29, half + 2, 2, r.mid);
    for (int i = 0; i < 6; ++i) {
        const double a = i * 1.047 + f * 0.8;
        const int x = 16 + static_cast<int>(std::lround(std::cos(a) * (half + 3)));
        const int y = 28 - ((f * 4 + i * 5) % 26);
        mote(c, x, y, 2, r);
    }
    if (f >= n - 2)
        star(c, 16, 16, f == n - 1 ? 6 : 4, r);
}

void sparkle(Canvas& c, int f, int) {
    const Ramp r = pal::gold();
    const QPoint spots[6] = {{8, 8}, {22, 6}, {26, 18}, {12, 22}, {18, 14}, {6, 27}};
    for (int i = 0; i < 6; ++i) {
        // One swell takes six frames, with arms 1, 2, 3, 3, 2, 1, which equals the frame count, so
        // the strip loops without a jump. Spots three apart in the list share a phase.
        const int phase = (f + i * 2) % 6;
        const int arm = phase < 3 ? phase + 1 : 6 - phase;
        star(c, spots[i].x(), spots[i].y(), arm, r);
    }
}

void drain(Canvas& c, int f, int n) {
    const Ramp r = {rgb(30, 10, 30), rgb(90, 20, 70), rgb(150, 40, 110), rgb(210, 90, 160),
                    rgb(255, 200, 230)};
    // dark motes pulled inwards to the target
    for (int i = 0; i < 8; ++i) {
        const double a = i * 0.785 + f * 0.3;
        // Multiplied before dividing, so six frames step evenly through 14, 12, 10, 8, 6, 4. n
        // must not be 0.
        const int d = 14 - f * 12 / n;
        mote(c, 16 + static_cast<int>(std::lround(std::cos(a) * d)),
             17 + static_cast<int>(std::lround(std::sin(a) * d)), 2, r);
    }
    // Grows from 1 to 3 as the motes close in.
    c.fillCircle(16, 17, 1 + f / 2, r.dark);
    c.set(16, 17, r.light);
}

} // namespace

std::vector<Picture> paintSpells() {
    struct Entry {
        QString name;
        int frames;
        Painter paint;
    };
    // The count sets both the strip's width and the n the painter receives. Order matters too:
    // numbers are handed out from 1 down the table, so an entry put in the middle renumbers those
    // after it.
    const Entry entries[] = {
        {"heal", 6, heal},           {"fire", 8, fire},       {"ice", 6, ice},
        {"lightning", 4, lightning}, {"poison", 6, poison},   {"shield", 6, shield},
        {"teleport", 8, teleport},   {"sparkle", 6, sparkle}, {"drain", 6, drain}};
    std::vector<Picture> out;
    int number = 1;
    for (const Entry& e : entries) {
        Canvas strip(e.frames * kTile, kTile);
        for (int f = 0; f < e.frames; ++f) {
            // A new canvas per frame, so no pixels carry over from the one before.
            Canvas frame(kTile, kTile);
            e.paint(frame, f, e.frames);
            strip.blit(frame, f * kTile, 0, false);
        }
        Picture p;
        p.number = number++;
        p.name = e.name;
        p.image = strip.toImage();
        out.push_back(p);
    }
    return out;
}

} // namespace assetgen

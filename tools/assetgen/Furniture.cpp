/*
 * Paints three props on 32 by 32 tiles: a barrel, a crate and a chest that is open or shut. Each
 * is built in layers, with flat shapes first and bands and highlights over them. outline comes
 * last in each, since it follows whatever silhouette stands at that moment.
 */
#include "Furniture.h"

namespace assetgen {

Canvas paintBarrel() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    const Ramp m = pal::iron();
    // In half pixels: centred on x = 16 and 20 wide, it spans columns 6 to 25. It runs past the
    // tile's bottom edge, which cuts it flat.
    c.fillEllipse2(32, 40, 20, 36, w.mid);
    // staves, lighter towards the left where the light comes from
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (c.isKey(x, y))
                continue;
            // Counts from the barrel's left column, so the dark gaps fall on columns 6, 10, 14, 18
            // and 22.
            const int sx = x - 6;
            if (sx % 4 == 0)
                c.set(x, y, w.dark);
            else if (x < 13)
                c.set(x, y, w.light);
            else if (x > 21)
                c.set(x, y, mix(w.mid, w.dark, 50));
        }
    for (int hy : {8, 19, 30}) {
        // setOnArt trims the hoops to the barrel's rounded sides.
        for (int x = 6; x < 26; ++x)
            c.setOnArt(x, hy, m.mid), c.setOnArt(x, hy + 1, m.dark);
        c.setOnArt(9, hy, m.highlight);
    }
    c.fillEllipse2(32, 9, 18, 6, w.light);
    c.fillEllipse2(32, 9, 14, 4, w.mid);
    c.hline(11, 20, 5, w.highlight);
    c.outline(w.outline);
    return c;
}

Canvas paintCrate() {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    c.fillRect(5, 8, 22, 20, w.mid);
    c.fillRect(5, 5, 22, 4, w.light);
    c.hline(5, 26, 5, w.highlight);
    for (int y = 12; y < 28; y += 5)
        c.hline(6, 25, y, w.dark);
    c.line(7, 26, 24, 10, w.light);
    c.line(8, 26, 25, 10, w.dark);
    c.rect(5, 9, 22, 19, w.dark);
    c.vline(6, 9, 27, w.light);
    c.outline(w.outline);
    return c;
}

Canvas paintChest(bool open) {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    const Ramp g = pal::gold();
    // Before the outline, both states cover columns 5 to 26 and end at row 27, so the chest stays
    // in place when one picture replaces the other.
    if (!open) {
        c.fillRect(5, 13, 22, 15, w.mid);
        c.fillRect(5, 7, 22, 7, w.light);
        c.fillEllipse2(32, 15, 22, 10, w.light);
        c.hline(6, 25, 7, w.highlight);
        c.hline(5, 26, 14, w.outline);
        c.hline(5, 26, 15, w.dark);
        for (int x : {8, 23}) {
            c.vline(x, 6, 27, g.mid);
            c.vline(x + 1, 6, 27, g.dark);
        }
        c.fillRect(14, 12, 4, 6, g.mid);
        c.set(14, 12, g.highlight);
        c.set(15, 15, rgb(20, 14, 10));
        c.set(15, 16, rgb(20, 14, 10));
        c.hline(5, 26, 27, w.dark);
    } else {
        c.fillRect(5, 4, 22, 8, w.dark);
        c.hline(5, 26, 4, w.mid);
        c.fillRect(6, 12, 20, 4, rgb(40, 24, 18));
        // the treasure inside
        for (int x = 7; x < 25; x += 3) {
            c.set(x, 12, g.highlight);
            c.set(x + 1, 13, g.light);
            c.set(x + 2, 12, g.mid);
        }
        // The front wall covers the last row of the dark inside (rows 12 to 15), which leaves no
        // gap between them.
        c.fillRect(5, 15, 22, 13, w.mid);
        c.hline(5, 26, 15, w.light);
        for (int x : {8, 23}) {
            c.vline(x, 4, 27, g.mid);
            c.vline(x + 1, 4, 27, g.dark);
        }
        c.fillRect(14, 16, 4, 4, g.mid);
        c.hline(5, 26, 27, w.dark);
    }
    c.outline(w.outline);
    return c;
}

} // namespace assetgen

#include "Assets.h"
#include "Canvas.h"

namespace assetgen {

QImage paintEditorCursor() {
    // corner brackets around the tile under the mouse
    Canvas c(kTile, kTile);
    const QRgb bright = rgb(255, 240, 120), ink = rgb(20, 16, 24);
    for (int i = 0; i < 8; ++i) {
        for (const QPoint& p :
             {QPoint(1 + i, 1), QPoint(1, 1 + i), QPoint(30 - i, 1), QPoint(30, 1 + i),
              QPoint(1 + i, 30), QPoint(1, 30 - i), QPoint(30 - i, 30), QPoint(30, 30 - i)})
            c.set(p.x(), p.y(), bright);
    }
    c.outline(ink);
    c.set(0, 0, kKey); // the top-left pixel names the mask colour
    c.set(15, 15, bright);
    c.set(16, 16, bright);
    c.set(15, 16, bright);
    c.set(16, 15, bright);
    return c.toImage();
}

} // namespace assetgen

/*
 * Draws hard-edged shapes into a 32-bit picture, one pixel at a time. The shape methods end in set
 * and the tests for drawn pixels go through get, and both let place clip or wrap the coordinates
 * first, so a shape needs no bounds check of its own. The key colour doubles as "nothing drawn
 * here", and get also returns it outside an unwrapped canvas. Methods that look at neighbours read
 * from a separate mask or an untouched copy, because pixels they have just painted would otherwise
 * count as art.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetgen {

Canvas::Canvas(int width, int height, QRgb fill) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(fill);
}

Canvas::Canvas(const QImage& image) : image_(image.convertToFormat(QImage::Format_RGB32)) {}

bool Canvas::inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < width() && y < height();
}

// Changes x and y for the caller. With wrapping on it cannot fail: at width 32, x = -1 gives (-1 +
// 32) % 32 = 31. The added width is needed because % keeps the sign of a negative number.
bool Canvas::place(int& x, int& y) const {
    if (wrap_) {
        x = ((x % width()) + width()) % width();
        y = ((y % height()) + height()) % height();
        return true;
    }
    return inside(x, y);
}

void Canvas::set(int x, int y, QRgb c) {
    if (place(x, y))
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = c | 0xFF000000u;
}

QRgb Canvas::get(int x, int y) const {
    if (!place(x, y))
        return kKey;
    return reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] | 0xFF000000u;
}

void Canvas::setOnArt(int x, int y, QRgb c) {
    if (!isKey(x, y))
        set(x, y, c);
}

void Canvas::fill(QRgb c) {
    image_.fill(c);
}

void Canvas::fillRect(int x, int y, int w, int h, QRgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, c);
}

void Canvas::rect(int x, int y, int w, int h, QRgb c) {
    hline(x, x + w - 1, y, c);
    hline(x, x + w - 1, y + h - 1, c);
    vline(x, y, y + h - 1, c);
    vline(x + w - 1, y, y + h - 1, c);
}

void Canvas::hline(int x0, int x1, int y, QRgb c) {
    if (x0 > x1)
        std::swap(x0, x1);
    for (int x = x0; x <= x1; ++x)
        set(x, y, c);
}

void Canvas::vline(int x, int y0, int y1, QRgb c) {
    if (y0 > y1)
        std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y)
        set(x, y, c);
}

void Canvas::line(int x0, int y0, int x1, int y1, QRgb c) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests use the same e2, so one pass can step in x and in y for a diagonal move. From
        // (0,0) to (4,2) the pixels are (0,0), (1,1), (2,1), (3,2) and (4,2).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::fillEllipse2(int cx2, int cy2, int rx2, int ry2, QRgb c) {
    if (rx2 <= 0 || ry2 <= 0)
        return;
    const int x0 = (cx2 - rx2) / 2 - 1, x1 = (cx2 + rx2) / 2 + 1;
    const int y0 = (cy2 - ry2) / 2 - 1, y1 = (cy2 + ry2) / 2 + 1;
    const long long rx = rx2, ry = ry2;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // pixel centre in half pixels
            const long long px = 2LL * x + 1 - cx2, py = 2LL * y + 1 - cy2;
            // With cx2 = 32 and rx2 = 20, x = 6 gives px = -19 and can be inside, while x = 5
            // gives -21 and cannot, so the shape spans columns 6 to 25, an even 20.
            if (px * px * ry * ry + py * py * rx * rx <= rx * rx * ry * ry)
                set(x, y, c);
        }
}

void Canvas::fillEllipse(int cx, int cy, int rx, int ry, QRgb c) {
    // 2 * cx + 1 is the centre of pixel cx, so the shape is 2 * rx + 1 pixels wide, and a radius
    // of 0 still gives one pixel.
    fillEllipse2(2 * cx + 1, 2 * cy + 1, 2 * rx + 1, 2 * ry + 1, c);
}

void Canvas::ellipseRing(int cx, int cy, int rx, int ry, QRgb c) {
    Canvas mask(width(), height(), kKey);
    mask.fillEllipse(cx, cy, rx, ry, kMaskInk);
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (!mask.isKey(x, y) && (mask.isKey(x - 1, y) || mask.isKey(x + 1, y) ||
                                      mask.isKey(x, y - 1) || mask.isKey(x, y + 1)))
                set(x, y, c);
}

void Canvas::fillPolygon(const std::vector<QPoint>& pts, QRgb c) {
    if (pts.size() < 3)
        return;
    int ymin = pts[0].y(), ymax = pts[0].y();
    for (const QPoint& p : pts) {
        ymin = std::min(ymin, p.y());
        ymax = std::max(ymax, p.y());
    }
    for (int y = ymin; y <= ymax; ++y) {
        std::vector<int> xs;
        const double sy = y + 0.5;
        for (size_t i = 0; i < pts.size(); ++i) {
            const QPoint a = pts[i], b = pts[(i + 1) % pts.size()];
            // Sampling at y + 0.5 keeps the scan line off the whole-number corners, so no corner
            // is counted twice and crossings come in pairs. The edge (0,0) to (4,4) at y = 1 gives
            // t = 0.375 and x = floor(1.5 + 0.5) = 2.
            if ((a.y() <= sy && b.y() > sy) || (b.y() <= sy && a.y() > sy)) {
                const double t = (sy - a.y()) / double(b.y() - a.y());
                xs.push_back(static_cast<int>(std::floor(a.x() + t * (b.x() - a.x()) + 0.5)));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            hline(xs[i], xs[i + 1], y, c);
    }
    // edges too, so thin shapes keep their points
    for (size_t i = 0; i < pts.size(); ++i) {
        const QPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        line(a.x(), a.y(), b.x(), b.y(), c);
    }
}

void Canvas::shadedEllipse(int cx, int cy, int rx, int ry, const Ramp& ramp, int lightX,
                           int lightY) {
    if (rx <= 0 || ry <= 0)
        return;
    // light source position inside the ellipse, in units of the radii
    const double lx = lightX * 0.45, ly = lightY * 0.45;
    for (int y = cy - ry - 1; y <= cy + ry + 1; ++y)
        for (int x = cx - rx - 1; x <= cx + rx + 1; ++x) {
            const double nx = (x - cx) / (rx + 0.5), ny = (y - cy) / (ry + 0.5);
            if (nx * nx + ny * ny > 1.0)
                continue;
            // With the default light at (-0.45, -0.45) the centre is 0.64 away and gets level 3,
            // while the lower right rim is about 1.64 away and gets level 1.
            const double d = std::sqrt((nx - lx) * (nx - lx) + (ny - ly) * (ny - ly));
            int level;
            if (d < 0.28)
                level = 4;
            else if (d < 0.72)
                level = 3;
            else if (d < 1.12)
                level = 2;
            else
                level = 1;
            if (level == 4 && (rx < 3 || ry < 3))
                level = 3;
            set(x, y, ramp.at(level));
        }
}

// Paints only undrawn pixels, so art that touches the canvas border gets no line on that side;
// leave one pixel free around it.
void Canvas::outline(QRgb c) {
    const QImage before = image_;
    const Canvas old(before);
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            if (!old.isKey(x, y))
                continue;
            const bool touches =
                (x > 0 && !old.isKey(x - 1, y)) || (x + 1 < width() && !old.isKey(x + 1, y)) ||
                (y > 0 && !old.isKey(x, y - 1)) || (y + 1 < height() && !old.isKey(x, y + 1));
            if (touches)
                set(x, y, c);
        }
}

void Canvas::innerOutline(QRgb c) {
    const Canvas old(image_);
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            if (old.isKey(x, y))
                continue;
            // Reads outside the copy give the key colour, so art at the canvas border is outlined
            // there too.
            if (old.isKey(x - 1, y) || old.isKey(x + 1, y) || old.isKey(x, y - 1) ||
                old.isKey(x, y + 1))
                set(x, y, c);
        }
}

void Canvas::blit(const Canvas& src, int dx, int dy, bool masked) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            // What falls outside this canvas is clipped, or wrapped if it wraps. Unmasked, key
            // pixels are copied too and erase what was there.
            const QRgb c = src.get(x, y);
            if (masked && c == kKey)
                continue;
            set(dx + x, dy + y, c);
        }
}

void Canvas::blit(const QImage& src, int dx, int dy, bool masked) {
    blit(Canvas(src), dx, dy, masked);
}

void Canvas::replace(QRgb from, QRgb to) {
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (get(x, y) == (from | 0xFF000000u))
                set(x, y, to);
}

Canvas Canvas::mirrored() const {
    return Canvas(image_.mirrored(true, false));
}

Canvas Canvas::copy(int x, int y, int w, int h) const {
    // Qt fills any part of the area beyond the picture with black. The copy starts with wrapping
    // off.
    return Canvas(image_.copy(x, y, w, h));
}

QImage Canvas::toImage() const {
    return image_.convertToFormat(QImage::Format_RGB32);
}

int bayer4(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Adding 4 before the second % keeps negative coordinates in range: bayer4(-1, 0) reads column
    // 3 and gives 10.
    return m[((y % 4) + 4) % 4][((x % 4) + 4) % 4];
}

} // namespace assetgen

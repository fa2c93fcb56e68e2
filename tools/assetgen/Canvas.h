#pragma once

#include "Palette.h"

#include <QImage>
#include <QPoint>
#include <vector>

namespace assetgen {

// A pixel surface with the few drawing operations pixel art needs: hard
// edges, exact colours, no anti-aliasing. Coordinates outside are clipped,
// or wrapped for the seamless ground tiles.
class Canvas {
public:
    Canvas(int width, int height, QRgb fill = kKey);
    explicit Canvas(const QImage& image);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const QImage& image() const { return image_; }

    // Wrapping makes every drawing call tile seamlessly: what leaves one edge
    // comes back in at the opposite one.
    void setWrap(bool on) { wrap_ = on; }

    void set(int x, int y, QRgb c);
    QRgb get(int x, int y) const;
    bool isKey(int x, int y) const { return get(x, y) == kKey; }
    // Sets only where something is already drawn (keeps silhouettes).
    void setOnArt(int x, int y, QRgb c);

    void fill(QRgb c);
    void fillRect(int x, int y, int w, int h, QRgb c);
    void rect(int x, int y, int w, int h, QRgb c);
    void hline(int x0, int x1, int y, QRgb c);
    void vline(int x, int y0, int y1, QRgb c);
    void line(int x0, int y0, int x1, int y1, QRgb c);
    // Ellipse centred on (cx, cy) in half pixels so that even widths work:
    // cx2 = 2 * cx.
    void fillEllipse2(int cx2, int cy2, int rx2, int ry2, QRgb c);
    void fillEllipse(int cx, int cy, int rx, int ry, QRgb c);
    void fillCircle(int cx, int cy, int r, QRgb c) { fillEllipse(cx, cy, r, r, c); }
    void ellipseRing(int cx, int cy, int rx, int ry, QRgb c);
    void fillPolygon(const std::vector<QPoint>& points, QRgb c);

    // A ball or blob lit from the upper left: the ellipse is filled with the
    // ramp's dark..highlight in bands, the way a pixel artist shades it.
    void shadedEllipse(int cx, int cy, int rx, int ry, const Ramp& ramp, int lightX = -1,
                       int lightY = -1);

    // Dark 1-pixel border around everything drawn (4-neighbourhood), so the
    // silhouette reads against any ground.
    void outline(QRgb c);
    // The same but only on the outside pixels of the art itself.
    void innerOutline(QRgb c);

    void blit(const Canvas& src, int dx, int dy, bool masked = true);
    void blit(const QImage& src, int dx, int dy, bool masked = true);
    void replace(QRgb from, QRgb to);
    Canvas mirrored() const;
    Canvas copy(int x, int y, int w, int h) const;

    // The file is written as 24 bits per pixel so the key colour survives
    // exactly.
    QImage toImage() const;

private:
    bool inside(int x, int y) const;
    bool place(int& x, int& y) const;

    QImage image_;
    bool wrap_ = false;
};

// 4x4 ordered dither threshold (0..15), for soft gradients made of flat areas.
int bayer4(int x, int y);

} // namespace assetgen

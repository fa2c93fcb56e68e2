/*
 * Clears a picture's background by exact match with its corner pixel.
 */
#include "KeyColour.h"

#include <algorithm>

namespace tolvar {

void ClearKeyColour(QImage& image) {
    if (image.isNull())
        return;
    image.convertTo(QImage::Format_ARGB32);
    // Read before the loop, which clears this very pixel.
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::replace(line, line + image.width(), key, qRgba(0, 0, 0, 0));
    }
}

} // namespace tolvar

#pragma once

#include <QImage>

namespace tolvar {

// Converts `image` to ARGB32 and makes every pixel of its key colour (the
// top-left pixel's) transparent, as the interface pictures are drawn.
// A null image stays null.
void ClearKeyColour(QImage& image);

} // namespace tolvar

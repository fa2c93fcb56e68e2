#pragma once

#include "Canvas.h"

#include <QString>
#include <functional>

namespace assetgen {

// A 5 x 7 pixel font (upper and lower case, digits, a little punctuation),
// so that titles and labels need no installed fonts and come out the same on
// every machine.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Calls plot(x, y) for every set pixel of `text` at scale 1, starting at the
// origin; returns the advance width.
int layoutText(const QString& text, int spacing, const std::function<void(int, int)>& plot);
int textWidth(const QString& text, int spacing = 1);
void drawText(Canvas& c, int x, int y, const QString& text, QRgb colour, int scale = 1);

} // namespace assetgen

#pragma once

#include <QColor>

namespace tolvar {

// The sixteen text colours, numbered as the message log numbers them.
// Numbers outside 0..15 come out black.
QColor PaletteColour(int colourNumber);

} // namespace tolvar

#pragma once

#include "Canvas.h"

namespace assetgen {

// Frames of the creatures that are not built like people. Each takes the
// direction (0 up, 1 down, 2 left, 3 right), the mid-step flag and the
// attack flag, like paintHumanoidFrame.
Canvas paintSlime(int dir, bool stride, bool attack);
Canvas paintRat(int dir, bool stride, bool attack);
Canvas paintBat(int dir, bool stride, bool attack);
Canvas paintWolf(int dir, bool stride, bool attack);
Canvas paintSpider(int dir, bool stride, bool attack);
Canvas paintGhost(int dir, bool stride, bool attack);
Canvas paintSnake(int dir, bool stride, bool attack);

} // namespace assetgen

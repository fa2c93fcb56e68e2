#pragma once

#include "Canvas.h"

namespace assetgen {

// Props that stand in more than one theme.
Canvas paintBarrel();
Canvas paintCrate();
Canvas paintChest(bool open);

} // namespace assetgen

#pragma once

#include <cstdint>

namespace tolvar {

// The map editor's brush: the tile chosen in the sheet and the data the
// attribute dialogs leave for the next attribute painted (warp: map, x, y;
// item: number, amount; key: item, take-key flag; key open: x, y). All
// five are reset each time the editor opens.
struct EditorState {
    std::int32_t EditorTileX = 0;
    std::int32_t EditorTileY = 0;
    std::int32_t EditorData1 = 0;
    std::int32_t EditorData2 = 0;
    std::int32_t EditorData3 = 0;

    std::int32_t SelectedTileNumber() const { return EditorTileX + EditorTileY * 7; }
};

} // namespace tolvar

/*
 * Gathers painted tiles in a list and lays them out on one sheet. A tile's place in the list fixes
 * its cell, counted left to right and then down, and its entry in the returned tile data.
 */
#include "Tilesheet.h"

#include <algorithm>

namespace assetgen {

SheetBuilder::SheetBuilder(int number, const QString& theme) : number_(number), theme_(theme) {
    add(QStringLiteral("empty"), QStringLiteral("ground"), Canvas(kTile, kTile, kKey));
}

void SheetBuilder::add(const QString& name, const QString& layer, const Canvas& tile) {
    tiles_.push_back({TileInfo{name, layer}, tile.toImage()});
}

TileSheet SheetBuilder::finish() const {
    const int count = static_cast<int>(tiles_.size());
    // Adding kSheetColumns - 1 rounds up, so a partly filled last row still counts; small sheets
    // are padded to kSheetMinRows.
    const int rows = std::max(kSheetMinRows, (count + kSheetColumns - 1) / kSheetColumns);
    Canvas sheet(kSheetColumns * kTile, rows * kTile, kKey);
    TileSheet out;
    out.number = number_;
    out.theme = theme_;
    for (int i = 0; i < count; ++i) {
        sheet.blit(tiles_[i].second, (i % kSheetColumns) * kTile, (i / kSheetColumns) * kTile,
                   false);
        out.tiles.push_back(tiles_[i].first);
    }
    out.image = sheet.toImage();
    return out;
}

std::vector<TileSheet> paintTileSheets() {
    return {paintOutdoorsSheet(), paintTownSheet(), paintDungeonSheet()};
}

} // namespace assetgen

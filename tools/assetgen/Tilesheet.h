#pragma once

#include "Assets.h"
#include "Canvas.h"

namespace assetgen {

// Collects tiles in order; tile 0 is always the plain key-coloured tile the
// client shows where a map has no ground.
class SheetBuilder {
public:
    SheetBuilder(int number, const QString& theme);
    void add(const QString& name, const QString& layer, const Canvas& tile);
    TileSheet finish() const;

private:
    int number_;
    QString theme_;
    std::vector<std::pair<TileInfo, QImage>> tiles_;
};

TileSheet paintOutdoorsSheet();
TileSheet paintTownSheet();
TileSheet paintDungeonSheet();

} // namespace assetgen

#pragma once

#include <QHash>
#include <QPixmap>
#include <QRgb>
#include <QVector>

namespace tolvar {

class SurfaceStore;
struct GameState;

// The small pictures of the hotbar and the world map, read from the same
// files the game view draws: an item's picture with its key colour clear,
// and the average colour of each tile of a tile sheet. Each file is read
// once and kept.
class QuickActionArt {
public:
    QuickActionArt(const GameState& state, const SurfaceStore& store)
        : state_(state), store_(store) {}

    // Null for an item without a picture file.
    QPixmap ItemPicture(int itemNum);
    // Dark grey for a sheet or tile that is not there.
    QRgb TileColour(int tileSet, int tile);

private:
    const GameState& state_;
    const SurfaceStore& store_;
    QHash<int, QPixmap> items_;
    QHash<int, QVector<QRgb>> sheets_;
};

} // namespace tolvar

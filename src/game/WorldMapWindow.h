#pragma once

#include "WorldMapLayout.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace tolvar {

class MapCache;

// The picture of the world map: a thumbnail of each cached map's ground at
// its place in the layout, the current map framed and the player's tile
// marked, a map's name as the tool tip over it.
class WorldMapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit WorldMapCanvas(QWidget* parent);

    static constexpr int TILE_PIXELS = 4; // a map tile on the thumbnail
    static constexpr int THUMB_WIDTH = MAP_WIDTH * TILE_PIXELS;
    static constexpr int THUMB_HEIGHT = MAP_HEIGHT * TILE_PIXELS;
    static constexpr int GAP = 10;
    static constexpr int MARGIN = 12;

    // The colour of a ground tile: tile sheet, tile number.
    std::function<QRgb(int tileSet, int tile)> tileColour;

    void SetCells(std::vector<WorldMapCell> cells);
    void SetPlayer(int map, int x, int y);
    const std::vector<WorldMapCell>& Cells() const { return cells_; }
    // Where a map's thumbnail lies; empty when it is not placed.
    QRect ThumbRect(int map) const;
    // The map under a point, or 0.
    int MapAt(QPoint pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage Thumbnail(const WorldMapCell& cell) const;

    std::vector<WorldMapCell> cells_;
    std::vector<QImage> thumbs_;
    int playerMap_ = 0;
    int playerX_ = 0;
    int playerY_ = 0;
};

// frmWorldMap: every map the client has visited, laid out by its links from
// the map cache. Opened by "/worldmap" and the side panel; it follows the
// player's map and tile while it is open.
class WorldMapWindow : public QWidget {
    Q_OBJECT
public:
    WorldMapWindow(const MapCache& cache, QWidget* parent);

    WorldMapCanvas* picWorldMap = nullptr;

    // Lays the maps out again from the cache when `map` is not the map laid
    // out last (or `force`), then marks the player.
    void Follow(int map, int x, int y, bool force = false);
    int LaidOutFrom() const { return laidOutFrom_; }

private:
    const MapCache& cache_;
    QScrollArea* scroll_ = nullptr;
    int laidOutFrom_ = -1;
};

} // namespace tolvar

/*
 * Shows the cached maps as a scrolling grid of thumbnails with the player's place marked. Follow
 * drives it: for a new map it has the maps laid out and hands the cells to SetCells, which renders
 * each thumbnail once and sizes the canvas, then SetPlayer moves the marker. Painting, hit testing
 * and tool tips take their positions from ThumbRect, so they agree on where a map lies. cells_ and
 * thumbs_ run in parallel, one image per cell at the same index, and must be replaced together.
 */
#include "WorldMapWindow.h"

#include "data/MapCache.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvar {

WorldMapCanvas::WorldMapCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picWorldMap"));
    setMouseTracking(true);
    setFixedSize(2 * MARGIN + THUMB_WIDTH, 2 * MARGIN + THUMB_HEIGHT);
}

// Without tileColour the whole ground is one flat green. The result is kept in thumbs_, so
// tileColour has to be set before SetCells; a later change shows only after the next layout.
QImage WorldMapCanvas::Thumbnail(const WorldMapCell& cell) const {
    QImage image(THUMB_WIDTH, THUMB_HEIGHT, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter p(&image);
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y) {
            const QRgb c =
                tileColour ? tileColour(cell.TileSet, cell.Ground(x, y)) : qRgb(60, 110, 60);
            p.fillRect(x * TILE_PIXELS, y * TILE_PIXELS, TILE_PIXELS, TILE_PIXELS, QColor(c));
        }
    return image;
}

void WorldMapCanvas::SetCells(std::vector<WorldMapCell> cells) {
    cells_ = std::move(cells);
    thumbs_.clear();
    int columns = 1;
    int rows = 1;
    for (const WorldMapCell& c : cells_) {
        thumbs_.push_back(Thumbnail(c));
        columns = std::max(columns, c.GridX + 1);
        rows = std::max(rows, c.GridY + 1);
    }
    // Each column counts a thumbnail and a gap, and the gap after the last is taken off again: 3
    // columns make 3 thumbnails, 2 gaps and 2 margins. Starting from 1 keeps room for one
    // thumbnail when there are no cells.
    setFixedSize(2 * MARGIN + columns * (THUMB_WIDTH + GAP) - GAP,
                 2 * MARGIN + rows * (THUMB_HEIGHT + GAP) - GAP);
    update();
}

// An unchanged position costs no repaint. After a new layout that is harmless, as SetCells has
// already asked for one.
void WorldMapCanvas::SetPlayer(int map, int x, int y) {
    if (map == playerMap_ && x == playerX_ && y == playerY_)
        return;
    playerMap_ = map;
    playerX_ = x;
    playerY_ = y;
    update();
}

QRect WorldMapCanvas::ThumbRect(int map) const {
    for (const WorldMapCell& c : cells_)
        if (c.Map == map)
            return QRect(MARGIN + c.GridX * (THUMB_WIDTH + GAP),
                         MARGIN + c.GridY * (THUMB_HEIGHT + GAP), THUMB_WIDTH, THUMB_HEIGHT);
    return {};
}

int WorldMapCanvas::MapAt(QPoint pos) const {
    for (const WorldMapCell& c : cells_)
        if (ThumbRect(c.Map).contains(pos))
            return c.Map;
    return 0;
}

void WorldMapCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(16, 16, 24));
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const QRect r = ThumbRect(cells_[i].Map);
        p.drawImage(r.topLeft(), thumbs_[i]);
        p.setPen(QColor(90, 90, 110));
        // A one-pixel pen draws one pixel past the rectangle's width and height, so growing only
        // the left and top puts the frame just outside the thumbnail on all four sides.
        p.drawRect(r.adjusted(-1, -1, 0, 0));
    }
    const QRect here = ThumbRect(playerMap_);
    if (here.isEmpty())
        return;
    p.setPen(QPen(QColor(255, 216, 32), 2));
    p.drawRect(here.adjusted(-2, -2, 1, 1));
    // A tile at x 5 starts 20 pixels in; the black square is 6 pixels wide and the red one inside
    // it 4, which leaves a one-pixel rim around the tile.
    const QRect tile(here.left() + playerX_ * TILE_PIXELS - 1,
                     here.top() + playerY_ * TILE_PIXELS - 1, TILE_PIXELS + 2, TILE_PIXELS + 2);
    p.fillRect(tile, QColor(Qt::black));
    p.fillRect(tile.adjusted(1, 1, -1, -1), QColor(255, 40, 40));
}

bool WorldMapCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int map = MapAt(help->pos());
        // Stays empty over a gap or margin, which hides the tip. A map without a name still gets
        // one, such as "Map 12".
        QString name;
        for (const WorldMapCell& c : cells_)
            if (c.Map == map)
                name = c.Name.isEmpty() ? QStringLiteral("Map %1").arg(map) : c.Name;
        if (name.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), name, this, ThumbRect(map));
        return true;
    }
    return QWidget::event(event);
}

WorldMapWindow::WorldMapWindow(const MapCache& cache, QWidget* parent)
    : QWidget(parent, Qt::Tool), cache_(cache) {
    setObjectName(QStringLiteral("frmWorldMap"));
    setWindowTitle(QStringLiteral("World Map"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    picWorldMap = new WorldMapCanvas(scroll_);
    scroll_->setWidget(picWorldMap);
    scroll_->setAlignment(Qt::AlignCenter);
    layout->addWidget(scroll_);
}

void WorldMapWindow::Follow(int map, int x, int y, bool force) {
    // laidOutFrom_ starts at -1, so the first real map is laid out without force. Steps within the
    // same map skip the costly layout and only move the marker.
    if (force || map != laidOutFrom_) {
        laidOutFrom_ = map;
        picWorldMap->SetCells(LayOutWorldMap(map, cache_));
        const QSize want = picWorldMap->size() + QSize(4, 4);
        // A canvas larger than 800 by 600 is left to the scroll area.
        resize(std::min(want.width(), 800), std::min(want.height(), 600));
    }
    picWorldMap->SetPlayer(map, x, y);
}

} // namespace tolvar

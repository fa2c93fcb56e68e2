/*
 * Loads item pictures and tile sheets on first request and answers later requests from two hashes,
 * one keyed by picture number and the other by sheet number. A file that fails to load leaves an
 * empty entry there too, so it costs one attempt to read it, not one per call. No entry is dropped
 * again, so a changed file is not noticed.
 */
#include "QuickActionArt.h"

#include "data/GameState.h"
#include "render/KeyColour.h"
#include "render/SurfaceStore.h"

#include <QImage>

namespace tolvar {

QPixmap QuickActionArt::ItemPicture(int itemNum) {
    if (itemNum < 1 || itemNum > MAX_ITEMS)
        return {};
    const int pic = state_.Item[itemNum].Pic;
    // Keyed by picture, not by item, so items with the same picture share one pixmap; a stored
    // null one counts as found.
    if (auto it = items_.constFind(pic); it != items_.constEnd())
        return it.value();
    QImage image;
    if (pic >= 1 && image.load(store_.ResolveAssetPath(ItemPicName(pic))))
        ClearKeyColour(image);
    const QPixmap picture =
        image.isNull() ? QPixmap() : QPixmap::fromImage(image.copy(0, 0, 32, 32));
    items_.insert(pic, picture);
    return picture;
}

QRgb QuickActionArt::TileColour(int tileSet, int tile) {
    auto it = sheets_.find(tileSet);
    if (it == sheets_.end()) {
        QVector<QRgb> colours;
        QImage sheet;
        if (sheet.load(store_.ResolveAssetPath(TileSetName(tileSet)))) {
            sheet = sheet.convertToFormat(QImage::Format_RGB32);
            // Seven tiles to a row, as the sheet is laid out.
            for (int top = 0; top + 32 <= sheet.height(); top += 32)
                for (int left = 0; left + 32 <= 7 * 32 && left + 32 <= sheet.width(); left += 32) {
                    qint64 r = 0, g = 0, b = 0;
                    for (int y = top; y < top + 32; ++y) {
                        const auto* line = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
                        for (int x = left; x < left + 32; ++x) {
                            r += qRed(line[x]);
                            g += qGreen(line[x]);
                            b += qBlue(line[x]);
                        }
                    }
                    // 1024 is 32 * 32, the pixels of one tile. On a sheet at least 224 pixels
                    // wide, tile 9 is the square at left 64, top 32.
                    colours.push_back(qRgb(int(r / 1024), int(g / 1024), int(b / 1024)));
                }
        }
        it = sheets_.insert(tileSet, colours);
    }
    const QVector<QRgb>& colours = it.value();
    return tile >= 0 && tile < colours.size() ? colours[tile] : qRgb(40, 40, 40);
}

} // namespace tolvar

/*
 * Draws the desktop icon as vector shapes on a 32-unit grid and saves it as one PNG for each size
 * in kIconSizes. appIcon scales the painter, not a finished picture, so the same coordinates serve
 * 16 pixels and 256 alike. writeIcons walks the sizes, makes each folder and stops at the first
 * one that fails, leaving the icons already written in place.
 */
#include "Icons.h"

#include "Palette.h"

#include <QDir>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace assetgen {

namespace {

// A polygon on the icon's 32-unit grid.
QPolygonF grid(std::initializer_list<QPointF> points) {
    return QPolygonF(QList<QPointF>(points));
}

} // namespace

QImage appIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    const Ramp gold = pal::gold();
    const Ramp crest = pal::cloth(rgb(40, 70, 160));
    // Below 32 px a hairline would blur into the shield: the outline keeps a
    // pixel's width.
    const qreal ink = std::max(1.0, 32.0 / size);
    // At size 16 ink is 2 units, which the scale of 0.5 turns back into one pixel; at 64 it is 1
    // unit, or two pixels.
    const QColor outline = QColor::fromRgb(gold.outline);

    const QPolygonF shield = grid({{2.5, 1.5}, {29.5, 1.5}, {29.5, 18}, {16, 31}, {2.5, 18}});
    p.setPen(QPen(outline, ink, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor::fromRgb(gold.mid));
    p.drawPolygon(shield);

    const QPolygonF field = grid({{6, 5}, {26, 5}, {26, 16.5}, {16, 26.5}, {6, 16.5}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(crest.mid));
    p.drawPolygon(field);
    p.setBrush(QColor::fromRgb(crest.light));
    p.drawPolygon(grid({{6, 5}, {8, 5}, {8, 17.5}, {6, 16.5}}));

    // The crest's T, lit from the top left like the rest of the art.
    p.setBrush(QColor::fromRgb(gold.light));
    p.drawRect(QRectF(9.5, 8, 13, 3));
    p.drawRect(QRectF(14.5, 11, 3, 11.5));
    p.setBrush(QColor::fromRgb(gold.highlight));
    p.drawRect(QRectF(9.5, 8, 13, 1));
    p.drawRect(QRectF(14.5, 11, 1, 11.5));
    p.end();
    return image;
}

bool writeIcons(const QString& dir, QString* error) {
    for (int size : kIconSizes) {
        const QString folder = QDir(dir).filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        const QString file = QDir(folder).filePath(kAppId + QStringLiteral(".png"));
        // The folder has to exist before save runs, so the test makes it first; error must point
        // to a string, as it is written on failure.
        if (!QDir().mkpath(folder) || !appIcon(size).save(file, "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(file);
            return false;
        }
    }
    return true;
}

} // namespace assetgen

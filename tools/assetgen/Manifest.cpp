/*
 * Describes a finished AssetSet as indented JSON that tells a reader which file holds which
 * picture, tile or tune. Each group is built as its own array or object and then stored under the
 * root, in a single pass that keeps no state between calls. Nothing is written to disk here; the
 * caller receives the bytes.
 */
#include "Assets.h"
#include "Palette.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace assetgen {

namespace {

QJsonObject size(const QImage& image) {
    return QJsonObject{{"width", image.width()}, {"height", image.height()}};
}

} // namespace

QByteArray manifestJson(const AssetSet& a) {
    // QJsonObject sorts its keys, so the order of the assignments below does not show in the
    // output. The arrays keep the order of the asset lists.
    QJsonObject root;
    root["version"] = 1;
    root["keyColor"] = QColor::fromRgb(kKey).name().toUpper();

    QJsonArray sheets;
    for (const TileSheet& s : a.tileSheets) {
        QJsonArray tiles;
        for (size_t i = 0; i < s.tiles.size(); ++i) {
            // Nameless tiles are left out, but index remains the position in the sheet: with only
            // tiles 0 and 5 named, the entries carry 0 and 5, not 0 and 1.
            if (s.tiles[i].name.isEmpty())
                continue;
            tiles.append(QJsonObject{{"index", static_cast<int>(i)},
                                     {"name", s.tiles[i].name},
                                     {"layer", s.tiles[i].layer}});
        }
        sheets.append(QJsonObject{{"number", s.number},
                                  {"file", QStringLiteral("tiles%1.bmp").arg(s.number)},
                                  {"theme", s.theme},
                                  {"columns", kSheetColumns},
                                  {"rows", s.rows()},
                                  {"tiles", tiles}});
    }
    root["tilesets"] = sheets;

    QJsonArray sprites;
    for (const Picture& p : a.sprites)
        sprites.append(QJsonObject{{"number", p.number},
                                   {"file", QStringLiteral("sprites/%1.bmp").arg(p.number)},
                                   {"name", p.name}});
    root["sprites"] = sprites;

    QJsonArray items;
    for (const Picture& p : a.items)
        items.append(QJsonObject{{"number", p.number},
                                 {"file", QStringLiteral("Items/%1.bmp").arg(p.number)},
                                 {"name", p.name},
                                 {"type", p.type}});
    root["items"] = items;

    QJsonArray spells;
    for (const Picture& p : a.spells)
        spells.append(QJsonObject{{"number", p.number},
                                  {"file", QStringLiteral("Spells/%1.bmp").arg(p.number)},
                                  {"name", p.name},
                                  {"frames", p.frames()}});
    root["spells"] = spells;

    QJsonObject iface;
    for (const InterfacePicture& p : a.interface) {
        QJsonObject o = size(p.image);
        o["file"] = p.file;
        // Layout entries sit beside width, height and file, so a layout key with one of those
        // names replaces the value set above.
        for (auto it = p.layout.begin(); it != p.layout.end(); ++it)
            o[it.key()] = it.value();
        iface[p.role] = o;
    }
    QJsonObject cursor = size(a.cursor);
    cursor["file"] = QStringLiteral("misc.bmp");
    // Set after the loop, so it replaces a picture whose role is also editorCursor.
    iface["editorCursor"] = cursor;
    root["interface"] = iface;

    QJsonArray music;
    // Seconds are rounded to tenths: 49.655 becomes 497 / 10.0, which is 49.7.
    for (const MusicPiece& m : a.music)
        music.append(QJsonObject{{"number", m.number},
                                 {"file", m.file},
                                 {"mood", m.mood},
                                 {"title", m.title},
                                 {"seconds", qRound(m.seconds * 10) / 10.0}});
    root["music"] = music;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace assetgen

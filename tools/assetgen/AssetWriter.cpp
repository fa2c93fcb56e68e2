/*
 * Paints and composes the whole asset set in memory and writes it out as a folder tree.
 * buildAssets() fills an AssetSet, and writeAssets() stores its pictures below gfx, its music
 * below music and last the manifest that describes them. The first failure ends the writing, with
 * a message in error and the files written so far left in place. Each file goes through QSaveFile,
 * so a failed write leaves an earlier file of that name as it was.
 */
#include "Assets.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace assetgen {

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile f(path);
    // A short write counts as a failure too. Without commit() the data would stay in a temporary
    // file and be dropped when f is destroyed.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool writeImage(const QString& path, const QImage& image, QString* error) {
    // The ending of the path picks the format: PNG keeps the image as it is, anything else is
    // written as a bitmap. The format is passed to save() by name, since a device gives Qt no file
    // name to judge by.
    const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    // RGB32 without alpha makes Qt write 24-bit bitmaps, which keep the key
    // colour exact.
    const QImage out = png ? image : image.convertToFormat(QImage::Format_RGB32);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !out.save(&f, png ? "PNG" : "BMP") || !f.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool makeDir(const QString& path, QString* error) {
    // mkpath() also creates missing parents and succeeds if the folder is already there, so the
    // tool can be run again over its own output.
    if (!QDir().mkpath(path)) {
        *error = QStringLiteral("cannot create folder %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

bool writeAssets(const AssetSet& a, const QString& outDir, QString* error) {
    const QString gfx = outDir + QStringLiteral("/gfx");
    const QString music = outDir + QStringLiteral("/music");
    // Folders come first because QSaveFile does not create them. Their spelling must match the
    // paths below, capitals included, for file systems that tell case apart.
    for (const QString& d :
         {gfx, gfx + "/sprites", gfx + "/Items", gfx + "/Spells", gfx + "/interface", music})
        if (!makeDir(d, error))
            return false;
    for (const TileSheet& s : a.tileSheets)
        if (!writeImage(QStringLiteral("%1/tiles%2.bmp").arg(gfx).arg(s.number), s.image, error))
            return false;
    for (const Picture& p : a.sprites)
        if (!writeImage(QStringLiteral("%1/sprites/%2.bmp").arg(gfx).arg(p.number), p.image, error))
            return false;
    for (const Picture& p : a.items)
        if (!writeImage(QStringLiteral("%1/Items/%2.bmp").arg(gfx).arg(p.number), p.image, error))
            return false;
    for (const Picture& p : a.spells)
        if (!writeImage(QStringLiteral("%1/Spells/%2.bmp").arg(gfx).arg(p.number), p.image, error))
            return false;
    if (!writeImage(gfx + QStringLiteral("/misc.bmp"), a.cursor, error))
        return false;
    for (const InterfacePicture& p : a.interface)
        if (!writeImage(gfx + "/" + p.file, p.image, error))
            return false;
    for (const MusicPiece& m : a.music)
        if (!writeBytes(music + "/" + m.file, m.midi, error))
            return false;
    // Written last, so a run that fails earlier never puts out a new manifest for pictures it did
    // not finish.
    return writeBytes(gfx + QStringLiteral("/manifest.json"), manifestJson(a), error);
}

AssetSet buildAssets() {
    AssetSet a;
    a.tileSheets = paintTileSheets();
    a.sprites = paintSprites();
    a.items = paintItems();
    a.spells = paintSpells();
    a.cursor = paintEditorCursor();
    // Takes the set itself, so it has to stay behind the calls that fill in the sheets, sprites,
    // items, spells and cursor; moved up, it would be handed empty lists.
    a.interface = paintInterface(a);
    a.music = composeMusic();
    return a;
}

} // namespace assetgen

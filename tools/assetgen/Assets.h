#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <vector>

namespace assetgen {

inline constexpr int kTile = 32;
inline constexpr int kSheetColumns = 7;
inline constexpr int kSheetMinRows = 8;

// What one tile of a sheet is drawn for.
struct TileInfo {
    QString name;  // empty for an unused slot
    QString layer; // ground, mask, anim or fringe
};

struct TileSheet {
    int number = 0;
    QString theme;
    QImage image; // 224 wide, rows * 32 high
    std::vector<TileInfo> tiles;
    int rows() const { return image.height() / kTile; }
};

// A numbered picture of the sprite, item or spell family.
struct Picture {
    int number = 0;
    QString name;
    QString type; // items only
    QImage image;
    int frames() const { return image.width() / kTile; }
};

struct InterfacePicture {
    QString role; // key in the manifest's "interface" object
    QString file; // relative to gfx/
    QImage image;
    QJsonObject layout; // where things go on the picture, for the client
};

struct MusicPiece {
    int number = 0; // 0 is the menu piece
    QString file;
    QString mood;
    QString title;
    double seconds = 0;
    QByteArray midi;
};

struct AssetSet {
    std::vector<TileSheet> tileSheets;
    std::vector<Picture> sprites;
    std::vector<Picture> items;
    std::vector<Picture> spells;
    QImage cursor;
    std::vector<InterfacePicture> interface;
    std::vector<MusicPiece> music;
};

std::vector<TileSheet> paintTileSheets();
std::vector<Picture> paintSprites();
std::vector<Picture> paintItems();
std::vector<Picture> paintSpells();
QImage paintEditorCursor();
std::vector<InterfacePicture> paintInterface(const AssetSet& art);
std::vector<MusicPiece> composeMusic();

AssetSet buildAssets();

// Writes gfx/ and music/ under outDir. False with a message on failure.
bool writeAssets(const AssetSet& assets, const QString& outDir, QString* error);
QByteArray manifestJson(const AssetSet& assets);
QImage contactSheet(const AssetSet& assets);

} // namespace assetgen

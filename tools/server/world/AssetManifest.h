#pragma once

#include <QHash>
#include <QString>

namespace tolvar::server {

// What each numbered picture shows, read from gfx/manifest.json, so that
// maps and definitions can name tiles, sprites, items and spells instead of
// hard-wiring numbers. Without the file a built-in table in the generator's
// documented order stands in.
class AssetManifest {
public:
    // Reads <assetsDir>/gfx/manifest.json; falls back to the built-in table
    // (and says so in *warning) when it is missing or unreadable.
    static AssetManifest load(const QString& assetsDir, QString* warning);
    static AssetManifest builtIn();

    // Tile index on a sheet, sprite, item picture and spell strip numbers by
    // name. An unknown name falls back to the built-in table, then to 0.
    int tile(int sheet, const QString& name) const;
    int sprite(const QString& name) const;
    int item(const QString& name) const;
    int spell(const QString& name) const;
    // The highest sprite, item picture and spell strip number there is.
    int spriteCount() const;
    int itemCount() const;
    int spellCount() const;

    bool fromFile() const { return fromFile_; }
    QStringList unknownNames() const { return unknown_; }

private:
    int lookup(const QHash<QString, int>& table, const QHash<QString, int>& fallback,
               const QString& key) const;

    QHash<QString, int> tiles_; // "sheet/name"
    QHash<QString, int> sprites_;
    QHash<QString, int> items_;
    QHash<QString, int> spells_;
    bool fromFile_ = false;
    mutable QStringList unknown_;
};

} // namespace tolvar::server

/*
 * Translates picture names into the numbers that maps and definitions use. The tables come either
 * from the manifest file or from the built-in lists, and a lookup tries the object's own table,
 * then the built-in one, then settles for 0. Because gaps are filled name by name at lookup time,
 * a partial manifest still works. Names the object's own table lacks are collected along the way,
 * so even the const getters change that list.
 */
#include "AssetManifest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tolvar::server {

namespace {

// The sheet is part of the key because names repeat between sheets: "1/grass" is tile 1, "2/grass"
// is tile 13.
QString tileKey(int sheet, const QString& name) {
    return QString::number(sheet) + u'/' + name;
}

// The documented order of the generated sheets and pictures.
const AssetManifest& fallbackTable() {
    // Built on first use and then kept, so lookups can hold references into it without rebuilding
    // the lists.
    static const AssetManifest table = AssetManifest::builtIn();
    return table;
}

// Gives the highest number, not the number of entries, since numbering may have gaps. The fallback
// counts only when the table is empty: a manifest listing just sprite 3 gives 3, although the
// built-in sprites reach 24.
int highest(const QHash<QString, int>& table, const QHash<QString, int>& fallback) {
    const auto& source = table.isEmpty() ? fallback : table;
    int high = 0;
    for (int number : source)
        high = std::max(high, number);
    return high;
}

void addAll(QHash<QString, int>& table, const QStringList& names, int first) {
    for (int i = 0; i < names.size(); ++i)
        table.insert(names.at(i), first + i);
}

} // namespace

AssetManifest AssetManifest::builtIn() {
    AssetManifest m;
    // A name's position is its tile index, so a name put in the middle shifts all those after it.
    // Here tree_crown is the fourteenth name and gets index 13.
    const QStringList outdoors = {"empty",      "grass",      "grass2",       "grass_flowers",
                                  "path",       "sand",       "water",        "water_anim",
                                  "bush",       "rock",       "flowers",      "fence",
                                  "tree_trunk", "tree_crown", "cave_entrance"};
    const QStringList town = {"empty", "cobblestone", "wood_floor",     "brick_wall",   "wood_wall",
                              "roof",  "door",        "keydoor_closed", "keydoor_open", "window",
                              "sign",  "well",        "counter",        "grass"};
    const QStringList dungeon = {"empty",       "stone_floor", "stone_wall",     "stairs_up",
                                 "stairs_down", "chest",       "torch",          "torch_anim",
                                 "lava",        "lava_anim",   "keydoor_closed", "keydoor_open"};
    const QList<QStringList> sheets = {outdoors, town, dungeon};
    // Sheets are numbered from 1 but tiles from 0, so lava, ninth on the third sheet, is stored as
    // "3/lava" with index 8.
    for (int s = 0; s < sheets.size(); ++s)
        for (int i = 0; i < sheets[s].size(); ++i)
            m.tiles_.insert(tileKey(s + 1, sheets[s][i]), i);
    // Decorations the generator added after the documented names.
    const struct {
        int sheet;
        const char* name;
        int index;
    } extras[] = {
        {1, "pine_trunk", 15},  {1, "pine_crown", 16}, {1, "tall_grass", 17},
        {1, "stump", 18},       {1, "log", 19},        {1, "mushrooms", 20},
        {1, "reeds", 34},       {1, "wheat", 35},      {1, "hay_bale", 36},
        {2, "barrel", 18},      {2, "crate", 19},      {2, "window_flowers", 20},
        {2, "lamp_post", 21},   {2, "banner", 29},     {2, "pot_plant", 32},
        {3, "pillar", 14},      {3, "bones", 15},      {3, "skull", 16},
        {3, "cobweb", 17},      {3, "statue", 21},     {3, "altar", 27},
        {3, "rune_circle", 31},
    };
    // These carry their index explicitly because they leave gaps that a position could not
    // express: sheet 1 jumps from 20 to 34.
    for (const auto& e : extras)
        m.tiles_.insert(tileKey(e.sheet, QString::fromLatin1(e.name)), e.index);
    // Sprites, items and spells start at 1, which leaves 0 to mean an unknown name.
    addAll(m.sprites_,
           {"warrior", "mage", "rogue", "townsman", "townswoman", "guard", "shopkeeper", "slime",
            "rat", "bat", "wolf", "skeleton", "goblin"},
           1);
    // Continues after the thirteen names above. The start must move if that list grows, or two
    // names would share a number.
    addAll(m.sprites_,
           {"warrior_blue", "mage_violet", "rogue_archer", "elder", "king", "orc", "zombie",
            "spider", "ghost", "snake", "signpost"},
           14);
    addAll(m.items_,
           {"short_sword",  "long_sword",  "axe",          "staff",         "leather_armor",
            "chain_mail",   "leather_cap", "iron_helmet",  "wooden_shield", "iron_shield",
            "red_potion",   "blue_potion", "green_potion", "poison_red",    "poison_blue",
            "poison_green", "iron_key",    "gold_key",     "gold_coins",    "scroll_heal",
            "scroll_fire"},
           1);
    // Continues likewise after 21 items, so scroll_ice is 22 and emerald 32.
    addAll(m.items_,
           {"scroll_ice", "scroll_lightning", "dagger", "mace", "bow", "spear", "plate_armor",
            "mage_robe", "wizard_hat", "ruby", "emerald"},
           22);
    addAll(m.spells_,
           {"heal", "fire", "ice", "lightning", "poison", "shield", "teleport", "sparkle", "drain"},
           1);
    return m;
}

// Always yields a usable manifest. The warning may be null, and it is left untouched when the file
// is read.
AssetManifest AssetManifest::load(const QString& assetsDir, QString* warning) {
    const QString path = QDir(assetsDir).filePath(QStringLiteral("gfx/manifest.json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (warning)
            *warning = QStringLiteral("%1 not found; using the built-in tile table").arg(path);
        return builtIn();
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON whose top level is not an object is turned down as well, since the lists are
    // looked up by key.
    if (!doc.isObject()) {
        if (warning)
            *warning = QStringLiteral("%1 is not valid JSON (%2); using the built-in tile table")
                           .arg(path, parseError.errorString());
        return builtIn();
    }
    const QJsonObject root = doc.object();
    // Starts empty rather than from the built-in table, so that names the file lacks can be told
    // apart and reported as unknown.
    AssetManifest m;
    m.fromFile_ = true;
    for (const QJsonValue& sheet : root.value(QLatin1String("tilesets")).toArray()) {
        const int number = sheet.toObject().value(QLatin1String("number")).toInt();
        for (const QJsonValue& tile : sheet.toObject().value(QLatin1String("tiles")).toArray()) {
            const QJsonObject t = tile.toObject();
            const QString name = t.value(QLatin1String("name")).toString();
            // Index 0 is a real tile, so a missing or non-integer index becomes -1 and fails the
            // range check. When a sheet repeats a name, the first entry wins.
            const int index = t.value(QLatin1String("index")).toInt(-1);
            // Numbers go out as 16-bit fields; anything else is not a tile.
            if (!name.isEmpty() && index >= 0 && index <= 32767 &&
                !m.tiles_.contains(tileKey(number, name)))
                m.tiles_.insert(tileKey(number, name), index);
        }
    }
    // Follows the tile rules, except that numbers begin at 1 and names stand without a sheet. A
    // missing list reads as empty and leaves the table to the fallback.
    const auto readNumbered = [&](const char* key, QHash<QString, int>& table) {
        for (const QJsonValue& entry : root.value(QLatin1String(key)).toArray()) {
            const QJsonObject e = entry.toObject();
            const QString name = e.value(QLatin1String("name")).toString();
            const int number = e.value(QLatin1String("number")).toInt(-1);
            if (!name.isEmpty() && number >= 1 && number <= 32767 && !table.contains(name))
                table.insert(name, number);
        }
    };
    readNumbered("sprites", m.sprites_);
    readNumbered("items", m.items_);
    readNumbered("spells", m.spells_);
    return m;
}

int AssetManifest::lookup(const QHash<QString, int>& table, const QHash<QString, int>& fallback,
                          const QString& key) const {
    if (auto it = table.constFind(key); it != table.cend())
        return it.value();
    // The name is noted once, even if the built-in table can supply its number. A sprite "dragon"
    // is listed and gives 0. All four kinds share the list, and tiles appear in it with their
    // sheet.
    if (!unknown_.contains(key))
        unknown_.append(key);
    return fallback.value(key, 0);
}

// The fallback uses the same sheet: "well" asked for on sheet 1 gives 0, though sheet 2 has one.
int AssetManifest::tile(int sheet, const QString& name) const {
    return lookup(tiles_, fallbackTable().tiles_, tileKey(sheet, name));
}

int AssetManifest::sprite(const QString& name) const {
    return lookup(sprites_, fallbackTable().sprites_, name);
}

int AssetManifest::item(const QString& name) const {
    return lookup(items_, fallbackTable().items_, name);
}

int AssetManifest::spell(const QString& name) const {
    return lookup(spells_, fallbackTable().spells_, name);
}

// With no sprites in the manifest this is the built-in maximum, in line with where the lookups
// then get their numbers.
int AssetManifest::spriteCount() const {
    return highest(sprites_, fallbackTable().sprites_);
}

int AssetManifest::itemCount() const {
    return highest(items_, fallbackTable().items_);
}

int AssetManifest::spellCount() const {
    return highest(spells_, fallbackTable().spells_);
}

} // namespace tolvar::server

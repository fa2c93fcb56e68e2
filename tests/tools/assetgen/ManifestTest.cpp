/*
 * Checks the manifest against the two things it has to agree with: the files the generator wrote
 * and the names promised in the asset document. The first tests compare numbers, file names and
 * sizes with the bitmaps and music on disk. The name test reads the document as text, takes the
 * words in backticks from each paragraph and looks them up in the part of the manifest that the
 * paragraph's opening words select. Changing that wording or layout therefore affects the test.
 */
#include "GeneratedAssets.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace generated;

namespace {

QString docText() {
    QFile f(manifestDocPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The paragraphs of the document's "Names the world builder needs" section.
QStringList namedParagraphs() {
    const QString doc = docText();
    const int at = doc.indexOf("## Names the world builder needs");
    if (at < 0)
        return {};
    // Blank lines, also ones holding only spaces, separate the pieces. The heading is part of the
    // first piece, and the text runs on to the end of the document.
    return doc.mid(at).split(QRegularExpression("\\n\\s*\\n"), Qt::SkipEmptyParts);
}

QStringList backticked(const QString& text) {
    QStringList out;
    // Captures what stands between two backticks, without them and in order of appearance. The
    // order matters for tile sheets, where the first name is the theme.
    QRegularExpressionMatchIterator it = QRegularExpression("`([^`]+)`").globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// Equal names collapse into one entry, so a set smaller than its list shows that a name was used
// twice.
QSet<QString> namesIn(const QJsonArray& list) {
    QSet<QString> out;
    for (const QJsonValue& v : list)
        out.insert(v.toObject()["name"].toString());
    return out;
}

} // namespace

TEST(AssetManifest, NamesTheKeyColourOfTheFiles) {
    const QJsonObject m = manifest();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m["version"].toInt(), 1);
    EXPECT_EQ(m["keyColor"].toString(), "#000000");
    EXPECT_EQ(image("tiles1.bmp").pixel(0, 0), QColor(m["keyColor"].toString()).rgb());
}

TEST(AssetManifest, ListsEveryFileOfEachFamilyNumberedFromOne) {
    const QJsonObject m = manifest();
    const struct {
        const char* key;
        const char* stem;
    } families[] = {{"sprites", "sprites/"}, {"items", "Items/"}, {"spells", "Spells/"}};
    for (const auto& fam : families) {
        SCOPED_TRACE(fam.key);
        const QJsonArray list = m[fam.key].toArray();
        ASSERT_FALSE(list.isEmpty());
        for (int i = 0; i < list.size(); ++i) {
            const QJsonObject o = list[i].toObject();
            // The list position fixes the number: entry 0 of the items must be number 1 and name
            // Items/1.bmp. A gap or a swapped pair fails here.
            EXPECT_EQ(o["number"].toInt(), i + 1);
            EXPECT_EQ(o["file"].toString(), QString("%1%2.bmp").arg(fam.stem).arg(i + 1));
            EXPECT_TRUE(QFileInfo::exists(outDir() + "/gfx/" + o["file"].toString()));
        }
        // Looks one number past the end: with 24 items listed, Items/25.bmp must not exist.
        EXPECT_FALSE(QFileInfo::exists(outDir() + "/gfx/" +
                                       QString("%1%2.bmp").arg(fam.stem).arg(list.size() + 1)))
            << "a file the manifest does not describe";
        EXPECT_EQ(namesIn(list).size(), list.size()) << "names must be unique";
    }
    for (const QJsonValue& v : m["spells"].toArray()) {
        const QJsonObject o = v.toObject();
        // Frames are 32 pixels wide, so a strip of 192 pixels must be listed with 6.
        EXPECT_EQ(o["frames"].toInt(), image(o["file"].toString()).width() / 32)
            << qPrintable(o["name"].toString());
    }
}

TEST(AssetManifest, TileSheetsMatchTheirBitmaps) {
    const QJsonArray sets = manifest()["tilesets"].toArray();
    ASSERT_GE(sets.size(), 3);
    const QSet<QString> layers = {"ground", "mask", "anim", "fringe"};
    for (int s = 0; s < sets.size(); ++s) {
        const QJsonObject set = sets[s].toObject();
        SCOPED_TRACE(qPrintable(set["file"].toString()));
        EXPECT_EQ(set["number"].toInt(), s + 1);
        EXPECT_EQ(set["file"].toString(), QString("tiles%1.bmp").arg(s + 1));
        const QImage sheet = image(set["file"].toString());
        EXPECT_EQ(set["columns"].toInt(), 7);
        EXPECT_EQ(set["rows"].toInt(), sheet.height() / 32);
        QSet<int> indices;
        QSet<QString> names;
        for (const QJsonValue& v : set["tiles"].toArray()) {
            const QJsonObject t = v.toObject();
            const int index = t["index"].toInt();
            EXPECT_GE(index, 0);
            // With 8 rows the highest index allowed is 55; 56 would lie below the sheet.
            EXPECT_LT(index, set["rows"].toInt() * 7);
            EXPECT_TRUE(layers.contains(t["layer"].toString())) << qPrintable(t["name"].toString());
            // Each entry is checked against those before it and only then added, so the message
            // names the second user of an index or a name.
            EXPECT_FALSE(indices.contains(index)) << index;
            EXPECT_FALSE(names.contains(t["name"].toString())) << qPrintable(t["name"].toString());
            indices.insert(index);
            names.insert(t["name"].toString());
        }
        EXPECT_TRUE(names.contains("empty"));
    }
}

// The world builder finds tiles, sprites, items and spells by the names the
// document promises; none may go missing.
TEST(AssetManifest, ContainsEveryNameTheDocumentPromises) {
    const QStringList paragraphs = namedParagraphs();
    // An unreadable document or a missing heading gives an empty list, which would otherwise pass
    // without a single name checked.
    ASSERT_GE(paragraphs.size(), 6) << "docs/asset-manifest.md not found or changed shape";
    const QJsonObject m = manifest();
    // Tile names are kept apart by theme, because they only need to be unique within one sheet.
    QMap<QString, QSet<QString>> sheetNames;
    for (const QJsonValue& v : m["tilesets"].toArray())
        sheetNames[v.toObject()["theme"].toString()] = namesIn(v.toObject()["tiles"].toArray());
    int checked = 0;
    for (const QString& p : paragraphs) {
        const QStringList names = backticked(p);
        if (p.startsWith("Tile sheet")) {
            ASSERT_FALSE(names.isEmpty());
            const QString theme = names.first();
            ASSERT_TRUE(sheetNames.contains(theme)) << qPrintable(theme);
            // Takes the number from the paragraph's opening, so "Tile sheet 2" has to describe the
            // sheet the manifest numbers 2.
            const QRegularExpressionMatch num = QRegularExpression("^Tile sheet (\\d+)").match(p);
            for (const QJsonValue& v : m["tilesets"].toArray()) {
                if (v.toObject()["theme"].toString() == theme) {
                    EXPECT_EQ(v.toObject()["number"].toInt(), num.captured(1).toInt())
                        << qPrintable(theme);
                }
            }
            // Skips the first name, which is the theme and not a tile.
            for (const QString& n : names.mid(1)) {
                EXPECT_TRUE(sheetNames[theme].contains(n)) << qPrintable(theme + ": " + n);
                ++checked;
            }
        } else if (p.startsWith("Sprites:") || p.startsWith("Spells:")) {
            const QSet<QString> have =
                namesIn(m[p.startsWith("Sprites:") ? "sprites" : "spells"].toArray());
            for (const QString& n : names) {
                EXPECT_TRUE(have.contains(n)) << qPrintable(n);
                ++checked;
            }
        } else if (p.startsWith("Items")) {
            const QSet<QString> have = namesIn(m["items"].toArray());
            for (const QString& n : names) {
                // The word type is in the backticked list too but is not looked up as an item.
                if (n == "type")
                    continue;
                EXPECT_TRUE(have.contains(n)) << qPrintable(n);
                ++checked;
            }
        }
    }
    // Guards against paragraphs whose openings no longer match a branch: they are passed over
    // silently and only lower this count.
    EXPECT_GE(checked, 60);
}

TEST(AssetManifest, MusicEntriesNameTheFilesAndMoods) {
    const QJsonArray music = manifest()["music"].toArray();
    ASSERT_GE(music.size(), 6);
    const char* moods[] = {"title", "town", "fields", "forest", "dungeon", "battle"};
    // Music counts from 0, unlike the pictures, and entry 0 has a file name of its own: entry 3 is
    // 3.mid with the mood forest, entry 0 is main.mid. Entries after the sixth are not looked at.
    for (int i = 0; i < 6; ++i) {
        const QJsonObject o = music[i].toObject();
        EXPECT_EQ(o["number"].toInt(), i);
        EXPECT_EQ(o["file"].toString(), i == 0 ? QString("main.mid") : QString("%1.mid").arg(i));
        EXPECT_EQ(o["mood"].toString(), moods[i]);
        EXPECT_TRUE(QFileInfo::exists(outDir() + "/music/" + o["file"].toString()));
    }
}

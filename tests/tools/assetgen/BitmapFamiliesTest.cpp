/*
 * Checks the generated bitmaps themselves: file format, sizes, key colour and whether the drawn
 * frames differ where they must. The tests load pictures through image() from the folder of the
 * first generator run, so whichever test asks first sets that run off. Families are counted from
 * the files on disk, while tile names, layers, item types and interface roles come from the
 * manifest. The helpers work in pixels on squares of 32, and most checks come down to comparing
 * such squares with the key colour or with each other.
 */
#include "GeneratedAssets.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <gtest/gtest.h>

using namespace generated;

namespace {

// Counts a family the way the client does: from 1 until the first gap.
int countFamily(const QString& stem) {
    // The number tried is n + 1, so n is the last one found: with 1.bmp, 2.bmp and 4.bmp the
    // result is 2, and 4.bmp goes unseen.
    int n = 0;
    while (QFileInfo::exists(outDir() + "/gfx/" + stem + QString::number(n + 1) + ".bmp"))
        ++n;
    return n;
}

// Compares whole 32-bit values, alpha included, so the key only matches an opaque black pixel. The
// rectangle must lie inside the image; one without any area counts as all key.
bool allKey(const QImage& img, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (img.pixel(i, j) != kKey)
                return false;
    return true;
}

bool anyKey(const QImage& img, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (img.pixel(i, j) == kKey)
                return true;
    return false;
}

// The far corners are at w - 1 and h - 1: for frame 2 of a strip (x 64, w 32) the right column is
// 95, and 96 would already belong to frame 3.
bool cornersAreKey(const QImage& img, int x, int y, int w, int h) {
    return img.pixel(x, y) == kKey && img.pixel(x + w - 1, y) == kKey &&
           img.pixel(x, y + h - 1) == kKey && img.pixel(x + w - 1, y + h - 1) == kKey;
}

// Takes a and b as frame numbers in a strip one row high, not as pixel positions: frame 3 starts
// at x 96. Two frames are the same only when every pixel matches.
bool sameFrame(const QImage& img, int a, int b) {
    return img.copy(a * 32, 0, 32, 32) == img.copy(b * 32, 0, 32, 32);
}

// Adds up the differences of the three channels, from 0 for equal colours to 765 between black and
// white. Alpha does not count.
int channelDiff(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

} // namespace

TEST(AssetBitmaps, EveryFileIs24BitWithTheKeyColourInTheTopLeftPixel) {
    QDirIterator it(outDir() + "/gfx", {"*.bmp"}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QByteArray head = f.read(30);
        ASSERT_EQ(head.left(2), QByteArray("BM")) << qPrintable(path);
        // The BMP header holds the bits per pixel at offset 28, low byte first: the bytes 24 and 0
        // give 24. It is read from the file because a loaded QImage may use another pixel format
        // than the file does. The casts keep a byte of 128 or more from turning negative.
        const int bpp = static_cast<quint8>(head[28]) | (static_cast<quint8>(head[29]) << 8);
        EXPECT_EQ(bpp, 24) << qPrintable(path);
        const QImage img(path);
        ASSERT_FALSE(img.isNull()) << qPrintable(path);
        EXPECT_EQ(img.pixel(0, 0), kKey) << qPrintable(path);
    }
    // 3 sheets, 16 sprites, 24 items, 8 spells, the cursor, 10 interface pictures
    EXPECT_GE(files, 3 + 16 + 24 + 8 + 1 + 10);
}

TEST(AssetTileSheets, AreSevenTilesWideWithAtLeastEightRowsAndAnEmptyTileZero) {
    // Asserted before the loop, since a family without files would run no checks at all and still
    // pass.
    const int count = countFamily("tiles");
    ASSERT_GE(count, 3);
    for (int n = 1; n <= count; ++n) {
        const QImage sheet = image(QStringLiteral("tiles%1.bmp").arg(n));
        SCOPED_TRACE(n);
        EXPECT_EQ(sheet.width(), 224);
        EXPECT_EQ(sheet.height() % 32, 0);
        EXPECT_GE(sheet.height() / 32, 8);
        EXPECT_TRUE(allKey(sheet, 0, 0, 32, 32));
    }
}

TEST(AssetTileSheets, NamedTilesAreDrawnGroundIsOpaqueAndUnnamedSlotsStayEmpty) {
    for (const QJsonValue& v : manifest()["tilesets"].toArray()) {
        const QJsonObject set = v.toObject();
        const QImage sheet = image(set["file"].toString());
        ASSERT_FALSE(sheet.isNull());
        // Turns the manifest's list around so that each slot of the sheet can be looked up,
        // including those the manifest does not list.
        QMap<int, QJsonObject> byIndex;
        for (const QJsonValue& t : set["tiles"].toArray())
            byIndex[t.toObject()["index"].toInt()] = t.toObject();
        const int slotCount = (sheet.width() / 32) * (sheet.height() / 32);
        // Starts at 1 because tile 0 is the empty one, which the sheet test above checks. A sheet
        // of 8 rows has 56 slots, so this goes up to 55.
        for (int i = 1; i < slotCount; ++i) {
            // Tiles are numbered row by row, seven to a row: tile 9 is in column 2 of row 1, so
            // its corner is at x 64, y 32.
            const int x = (i % 7) * 32, y = (i / 7) * 32;
            SCOPED_TRACE(qPrintable(set["file"].toString() + " tile " + QString::number(i)));
            if (!byIndex.contains(i)) {
                EXPECT_TRUE(allKey(sheet, x, y, 32, 32)) << "an unlisted tile must draw nothing";
                continue;
            }
            const QJsonObject t = byIndex[i];
            EXPECT_FALSE(allKey(sheet, x, y, 32, 32)) << qPrintable(t["name"].toString());
            // Ground has to cover its whole square, so a single key pixel is too many. Tiles of
            // the other layers may leave parts open.
            if (t["layer"].toString() == "ground") {
                EXPECT_FALSE(anyKey(sheet, x, y, 32, 32))
                    << qPrintable(t["name"].toString()) << " would show holes";
            }
        }
    }
}

// A ground tile laid next to itself must not show a line where the copies
// meet: the step across the edge is no bigger than the strongest line inside
// the tile (brick joints and plank gaps are lines inside too).
TEST(AssetTileSheets, GroundTilesJoinWithoutSeams) {
    for (const QJsonValue& v : manifest()["tilesets"].toArray()) {
        const QJsonObject set = v.toObject();
        const QImage sheet = image(set["file"].toString());
        for (const QJsonValue& tv : set["tiles"].toArray()) {
            const QJsonObject t = tv.toObject();
            // The empty tile is key colour throughout and has no edge worth measuring.
            if (t["layer"].toString() != "ground" || t["name"].toString() == "empty")
                continue;
            const int i = t["index"].toInt(), x0 = (i % 7) * 32, y0 = (i / 7) * 32;
            // Coordinates wrap round within the tile, so px(32, a) reads column 0 again. That
            // makes step(31, ...) the change from the last line to the first, just where two
            // copies laid side by side would meet.
            auto px = [&](int x, int y) {
                return sheet.pixel(x0 + (x + 32) % 32, y0 + (y + 32) % 32);
            };
            // step(k, vertical) sums the colour change between line k and k + 1
            auto step = [&](int k, bool vertical) {
                long sum = 0;
                for (int a = 0; a < 32; ++a)
                    sum += vertical ? channelDiff(px(k, a), px(k + 1, a))
                                    : channelDiff(px(a, k), px(a, k + 1));
                return sum;
            };
            long strongestX = 0, strongestY = 0;
            // Stops at 30, the last step between two lines inside the tile. Step 31 is the seam
            // and must not raise the limit it is measured against.
            for (int k = 0; k < 31; ++k) {
                strongestX = std::max(strongestX, step(k, true));
                strongestY = std::max(strongestY, step(k, false));
            }
            SCOPED_TRACE(qPrintable(set["file"].toString() + " " + t["name"].toString()));
            // The seam may be 15 percent stronger than the strongest inner line, plus 64, which is
            // 2 for each of the 32 pixels along the edge. An inner maximum of 1000 allows 1214,
            // and a tile of one flat colour still allows 64.
            EXPECT_LE(step(31, true), strongestX * 115 / 100 + 64);
            EXPECT_LE(step(31, false), strongestY * 115 / 100 + 64);
        }
    }
}

TEST(AssetTileSheets, AnimatedTilesComeAsAMaskAndADifferentAnimTile) {
    int pairs = 0;
    for (const QJsonValue& v : manifest()["tilesets"].toArray()) {
        const QJsonObject set = v.toObject();
        const QImage sheet = image(set["file"].toString());
        QMap<QString, QJsonObject> byName;
        for (const QJsonValue& t : set["tiles"].toArray())
            byName[t.toObject()["name"].toString()] = t.toObject();
        for (const QJsonObject& t : byName) {
            if (t["layer"].toString() != "anim")
                continue;
            const QString name = t["name"].toString();
            ASSERT_TRUE(name.endsWith("_anim")) << qPrintable(name);
            // Takes off the five characters of "_anim", so water_anim looks for a tile named
            // water. The assertion on the ending has to come first, or the cut would give a
            // meaningless name.
            const QString base = name.chopped(5);
            ASSERT_TRUE(byName.contains(base)) << qPrintable(name);
            EXPECT_EQ(byName[base]["layer"].toString(), "mask") << qPrintable(base);
            const int a = byName[base]["index"].toInt(), b = t["index"].toInt();
            EXPECT_NE(sheet.copy((a % 7) * 32, (a / 7) * 32, 32, 32),
                      sheet.copy((b % 7) * 32, (b / 7) * 32, 32, 32))
                << qPrintable(name) << " would not move";
            ++pairs;
        }
    }
    EXPECT_GE(pairs, 3); // water, torches, lava
}

TEST(AssetSprites, SixteenOrMoreSheetsOfTwelveFramesOnTheKeyColour) {
    const int count = countFamily("sprites/");
    ASSERT_GE(count, 16);
    for (int n = 1; n <= count; ++n) {
        const QImage s = image(QStringLiteral("sprites/%1.bmp").arg(n));
        SCOPED_TRACE(n);
        ASSERT_EQ(s.size(), QSize(384, 32));
        for (int f = 0; f < 12; ++f) {
            EXPECT_FALSE(allKey(s, f * 32, 0, 32, 32)) << "frame " << f;
            EXPECT_TRUE(cornersAreKey(s, f * 32, 0, 32, 32)) << "frame " << f;
        }
        // Each direction has three neighbouring frames: direction 2 owns 6, 7 and 8. The second
        // and third are each compared with the first, but not with each other.
        for (int dir = 0; dir < 4; ++dir) {
            EXPECT_FALSE(sameFrame(s, dir * 3, dir * 3 + 1))
                << "no walking step, direction " << dir;
            EXPECT_FALSE(sameFrame(s, dir * 3, dir * 3 + 2)) << "no attack pose, direction " << dir;
        }
        // standing still facing up (frame 1) shows the back, facing down (3) the front
        EXPECT_FALSE(sameFrame(s, 1, 3)) << "front and back look alike";
    }
}

TEST(AssetItems, TwentyFourOrMorePicturesCoveringEveryItemType) {
    const int count = countFamily("Items/");
    ASSERT_GE(count, 24);
    for (int n = 1; n <= count; ++n) {
        const QImage img = image(QStringLiteral("Items/%1.bmp").arg(n));
        SCOPED_TRACE(n);
        ASSERT_EQ(img.size(), QSize(32, 32));
        EXPECT_TRUE(cornersAreKey(img, 0, 0, 32, 32));
        EXPECT_FALSE(allKey(img, 0, 0, 32, 32));
    }
    // Collects the types found in the manifest, so several items may share one. The loop below
    // asks for each required type and names the missing one; further types do no harm.
    QSet<QString> types;
    for (const QJsonValue& v : manifest()["items"].toArray())
        types.insert(v.toObject()["type"].toString());
    for (const char* t :
         {"weapon", "armor", "helmet", "shield", "potion_add_hp", "potion_add_mp", "potion_add_sp",
          "potion_sub_hp", "potion_sub_mp", "potion_sub_sp", "key", "currency", "spell"})
        EXPECT_TRUE(types.contains(t)) << t;
}

TEST(AssetSpells, EightOrMoreStripsOfFourToEightMovingFrames) {
    const int count = countFamily("Spells/");
    ASSERT_GE(count, 8);
    for (int n = 1; n <= count; ++n) {
        const QImage img = image(QStringLiteral("Spells/%1.bmp").arg(n));
        SCOPED_TRACE(n);
        ASSERT_EQ(img.height(), 32);
        // Must hold before the division below, which would otherwise drop a partial frame
        // unnoticed. A strip 160 wide has 5 frames.
        ASSERT_EQ(img.width() % 32, 0);
        const int frames = img.width() / 32;
        EXPECT_GE(frames, 4);
        EXPECT_LE(frames, 8);
        for (int f = 0; f < frames; ++f) {
            EXPECT_FALSE(allKey(img, f * 32, 0, 32, 32)) << "frame " << f;
            EXPECT_TRUE(cornersAreKey(img, f * 32, 0, 32, 32)) << "frame " << f;
            // Compares each frame with the one before it. The first has none, and the step from
            // the last frame back to the first is not looked at.
            if (f > 0) {
                EXPECT_FALSE(sameFrame(img, f - 1, f)) << "frame " << f;
            }
        }
    }
}

TEST(AssetEditorCursor, IsAThirtyTwoPixelSquareOverTheKeyColour) {
    const QImage img = image("misc.bmp");
    ASSERT_EQ(img.size(), QSize(32, 32));
    EXPECT_TRUE(cornersAreKey(img, 0, 0, 32, 32));
    EXPECT_FALSE(allKey(img, 0, 0, 32, 32));
    EXPECT_TRUE(img.pixel(10, 10) == kKey) << "the cursor must leave the tile visible";
}

TEST(AssetInterface, MenuPanelButtonsAndIconHaveTheirSizes) {
    const QJsonObject iface = manifest()["interface"].toObject();
    const struct {
        const char* role;
        QSize size;
    } expected[] = {{"menu", {501, 301}},       {"buttonInventory", {46, 46}},
                    {"buttonSpells", {46, 46}}, {"buttonStats", {46, 46}},
                    {"buttonTrain", {46, 46}},  {"buttonTrade", {46, 46}},
                    {"buttonQuit", {46, 46}},   {"editorCursor", {32, 32}}};
    // These roles have fixed sizes written in the table. For the status, panel and icon pictures
    // further down, the bitmap only has to agree with the width and height in the manifest.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.role);
        ASSERT_TRUE(iface.contains(e.role));
        const QImage img = image(iface[e.role].toObject()["file"].toString());
        EXPECT_EQ(img.size(), e.size);
    }
    // The comparison is case-sensitive, so the capital M is part of what is checked.
    EXPECT_EQ(iface["menu"].toObject()["file"].toString(), "interface/Menu.bmp");
    for (const char* role : {"status", "panel", "icon"}) {
        SCOPED_TRACE(role);
        ASSERT_TRUE(iface.contains(role));
        const QJsonObject o = iface[role].toObject();
        const QImage img = image(o["file"].toString());
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), o["width"].toInt());
        EXPECT_EQ(img.height(), o["height"].toInt());
    }
    // the panel sits at x 528 in a window 672 wide
    EXPECT_LE(iface["panel"].toObject()["width"].toInt(), 672 - 528);
}

TEST(AssetBitmaps, EveryMaskedFamilyIsKeyedOnBlack) {
    // Written out: the previews copy the mask colour with the picture onto
    // black picture boxes.
    const QRgb black = qRgb(0, 0, 0);
    QStringList files{"misc.bmp"};
    for (int n = 1; n <= countFamily("tiles"); ++n)
        files << QStringLiteral("tiles%1.bmp").arg(n);
    // Lists the folders instead of counting up, so a picture behind a gap in the numbering is
    // checked as well.
    for (const char* folder : {"sprites", "Items", "Spells"}) {
        QDirIterator it(outDir() + "/gfx/" + folder, {"*.bmp"}, QDir::Files);
        while (it.hasNext())
            files << QStringLiteral("%1/%2").arg(folder, QFileInfo(it.next()).fileName());
    }
    EXPECT_GE(files.size(), 1 + 3 + 16 + 24 + 8);
    for (const QString& file : files) {
        // In this format each pixel reads as opaque, as qRgb gives it, so the comparisons depend
        // on colour alone. A file that did not load stays null through the conversion and is
        // caught by the next line.
        const QImage img = image(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(img.isNull()) << qPrintable(file);
        EXPECT_EQ(img.pixel(0, 0), black) << qPrintable(file);
        // Art on it, drawn in colours (outlines near-black) that stay after keying.
        int art = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                art += img.pixel(x, y) != black;
        EXPECT_GT(art, 0) << qPrintable(file);
    }
}

/*
 * Checks text drawing by comparing whole images pixel by pixel with independently built
 * expectations. DrawText is tested first against a glyph mask drawn with plain Qt calls. The tests
 * for player names and map letters then use DrawText itself as their reference, so a fault in
 * DrawText shows up in its own test and not in theirs. Font choice and name colours are checked as
 * plain values. The fixture's overlay has its font created before each test body runs.
 */
#include "RenderFixture.h"

#include "render/Palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace tolvar::test {
namespace {

// Neither black nor a glyph colour used here, so shadow, text and untouched canvas can be told
// apart by pixel value.
const QRgb kBackground = qRgb(60, 120, 60);

QImage Canvas() {
    QImage image(512, 384, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

// The glyph pixels of `text` written plainly at (x, y) (top of the cell),
// as a set of lit positions.
QImage GlyphMask(const TextOverlay& overlay, const QString& text, int x, int y) {
    QImage mask(512, 384, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter p(&mask);
    p.setFont(overlay.TextFont());
    p.setPen(Qt::white);
    // QPainter::drawText takes the baseline, while callers pass the top of the cell, so the ascent
    // is added to y.
    p.drawText(x, y + QFontMetrics(overlay.TextFont()).ascent(), text);
    return mask;
}

// Positions outside the mask count as unlit, so callers may ask for x - 2 or y - 2 at the border.
// The 0xFFFFFF mask drops the alpha byte, which is 255 even for a black RGB32 pixel.
bool Lit(const QImage& mask, int x, int y) {
    return mask.rect().contains(x, y) && (mask.pixel(x, y) & 0xFFFFFF) != 0;
}

class TextOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt fonts need an application object, so this comes before CreateTextFont. The overlay
        // member is constructed with the fixture, before SetUp runs.
        EnsureApp();
        overlay.CreateTextFont();
    }
    TextOverlay overlay;
};

TEST_F(TextOverlayTest, FontHasEightPixelCells) {
    EXPECT_EQ(overlay.FontSource(), QStringLiteral("Terminus 8x16"))
        << "xfonts-terminus missing? got " << qPrintable(overlay.FontSource());
    EXPECT_EQ(overlay.CellWidth(), 8);
    const QFontMetrics metrics(overlay.TextFont());
    // Six characters of 8 pixels give 48. The next string mixes narrow and wide letters, so a
    // proportional font would be unlikely to reach exactly 24.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("Killer")), 48);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iW.")), 24);
}

// At namespace scope because a Qt message handler is a plain function pointer and cannot capture a
// local list.
QStringList warnings;
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        warnings << message;
}

TEST_F(TextOverlayTest, WithoutTerminusDejaVuSansMonoGivesEightPixelCellsAndIsLogged) {
    warnings.clear();
    // The recorder replaces the normal handler just while the font is created. It is put back
    // before the expectations, so their output is not swallowed.
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    TextOverlay other;
    other.CreateTextFont({QStringLiteral("/nonexistent/ter-u16n.pcf.gz")});
    qInstallMessageHandler(previous);
    EXPECT_EQ(other.FontSource(), QStringLiteral("DejaVu Sans Mono 14px"));
    EXPECT_EQ(other.CellWidth(), 8);
    EXPECT_EQ(QFontMetrics(other.TextFont()).horizontalAdvance(QStringLiteral("Killer")), 48);
    // Stops the test here if nothing was logged, since the next line reads the first entry.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("DejaVu"))) << qPrintable(warnings[0]);
}

// The text in its colour over a black shadow one and two pixels to the lower right.
TEST_F(TextOverlayTest, DrawTextHasATwoPixelShadow) {
    const QString text = QStringLiteral("Wq7");
    const QColor colour = PaletteColour(14);
    for (int pass = 0; pass < 2; ++pass) { // the second pass uses the cached label
        QImage image = Canvas();
        {
            // The painter ends with this block, before the image is read.
            QPainter dc(&image);
            overlay.DrawText(dc, 40, 30, text, colour);
        }
        const QImage glyphs = GlyphMask(overlay, text, 40, 30);
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The glyph is tested before the shadow because text covers shadow. A lit pixel at
                // (40, 30) darkens (41, 31) and (42, 32), unless those are glyph pixels
                // themselves.
                QRgb expected = kBackground;
                if (Lit(glyphs, x, y))
                    expected = colour.rgb();
                else if (Lit(glyphs, x - 1, y - 1) || Lit(glyphs, x - 2, y - 2))
                    expected = qRgb(0, 0, 0);
                if (Lit(glyphs, x, y))
                    ++lit;
                // ASSERT ends the test at the first wrong pixel instead of reporting up to 512 *
                // 384 = 196608 of them.
                ASSERT_EQ(image.pixel(x, y), expected)
                    << "at " << x << "," << y << " pass " << pass;
            }
        // With an empty mask a blank canvas would match everywhere, so some glyph pixels must have
        // been seen.
        EXPECT_GT(lit, 20);
    }
}

// Text, position and overlay are the same for both images. A label cached by text alone would make
// them equal.
TEST_F(TextOverlayTest, SameTextInAnotherColourIsNotTakenFromTheCache) {
    QImage a = Canvas();
    QImage b = Canvas();
    {
        QPainter pa(&a);
        overlay.DrawText(pa, 10, 10, QStringLiteral("Name"), PaletteColour(6));
        QPainter pb(&b);
        overlay.DrawText(pb, 10, 10, QStringLiteral("Name"), PaletteColour(12));
    }
    EXPECT_NE(a, b);
}

struct RankCase {
    int access;
    int pk;
    QRgb colour;
};

class NameColourTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(NameColourTest, RankColoursAndThePlayerKillerOverride) {
    const RankCase c = GetParam();
    EXPECT_EQ(TextOverlay::NameColour(c.access, c.pk).rgb(), c.colour);
}

// Access 5 and 255 both give black. Any nonzero pk in the table gives red, whatever the access:
// access 4 is magenta with pk 0 and red with pk 1.
INSTANTIATE_TEST_SUITE_P(
    Ranks, NameColourTest,
    ::testing::Values(RankCase{0, 0, qRgb(128, 128, 0)}, RankCase{1, 0, qRgb(128, 128, 128)},
                      RankCase{2, 0, qRgb(0, 128, 128)}, RankCase{3, 0, qRgb(0, 0, 128)},
                      RankCase{4, 0, qRgb(255, 0, 255)}, RankCase{5, 0, qRgb(0, 0, 0)},
                      RankCase{255, 0, qRgb(0, 0, 0)}, RankCase{4, 1, qRgb(255, 0, 0)},
                      RankCase{0, 7, qRgb(255, 0, 0)}));

// The expected x is tile * 32 + 16 minus 4 pixels per character, plus the step offset: "Walker"
// gives 192 + 16 - 24 - 12 = 172. The expected y is tile * 32 - 20 plus the offset: 192 - 20 + 20
// = 192. Blanks around the name do not count, so "Bo" starts at 16 - 8 = 8.
TEST_F(TextOverlayTest, NameIsCentredOnTheTileAndFollowsTheStep) {
    GameState state;
    struct Case {
        const char* name;
        int x, y, offsetX, offsetY;
        int drawnX, drawnY;
    };
    // A name of 5 characters on tile x 3 standing still is drawn from 92.
    for (const Case c : {Case{"Alice", 3, 5, 0, 0, 92, 140}, Case{"  Bo  ", 0, 2, 0, 0, 8, 44},
                         Case{"Walker", 6, 6, -12, 20, 172, 192}}) {
        state.Player[1].Name.set(QString::fromLatin1(c.name));
        state.Player[1].X = static_cast<std::uint8_t>(c.x);
        state.Player[1].Y = static_cast<std::uint8_t>(c.y);
        state.Player[1].StepOffsetX = static_cast<std::int16_t>(c.offsetX);
        state.Player[1].StepOffsetY = static_cast<std::int16_t>(c.offsetY);
        QImage viaName = Canvas();
        QImage viaText = Canvas();
        {
            QPainter a(&viaName);
            overlay.DrawPlayerName(a, state, 1);
            QPainter b(&viaText);
            overlay.DrawText(b, c.drawnX, c.drawnY, QString::fromLatin1(c.name).trimmed(),
                             PaletteColour(6));
        }
        EXPECT_EQ(viaName, viaText) << c.name;
        // Two blank images would also be equal, so the name must have left a mark.
        EXPECT_NE(viaName, Canvas()) << c.name;
    }
}

TEST_F(TextOverlayTest, NameOnTheTopRowIsAboveTheView) {
    GameState state;
    state.Player[1].Name.set(QStringLiteral("Hidden"));
    state.Player[1].X = 4;
    state.Player[1].Y = 0;
    QImage image = Canvas();
    {
        QPainter dc(&image);
        overlay.DrawPlayerName(dc, state, 1);
    }
    // By the same sum the cell starts at y = -20. With 16 pixels of height and 2 of shadow it ends
    // above the first image row.
    EXPECT_EQ(image, Canvas());
}

TEST_F(TextOverlayTest, AttributeLettersByTileType) {
    GameState state;
    struct Case {
        int type;
        const char* letter;
        int colour;
    };
    // The type doubles as the tile's column, so the six letters stand side by side on row 3. Type
    // 1 is drawn at x = 1 * 32 + 12 = 44, which centres an 8 pixel cell in the 32 pixel tile.
    const Case cases[] = {{1, "B", 12}, {2, "W", 9},  {3, "I", 15},
                          {4, "N", 15}, {5, "K", 15}, {6, "O", 15}};
    for (const Case& c : cases)
        state.Map.Tile(c.type, 3).Type = static_cast<std::uint8_t>(c.type);
    state.Map.Tile(10, 3).Type = 7; // no letter
    QImage attributes = Canvas();
    QImage expected = Canvas();
    {
        QPainter a(&attributes);
        overlay.DrawMapAttributes(a, state);
        QPainter b(&expected);
        for (const Case& c : cases)
            overlay.DrawText(b, c.type * 32 + 12, 3 * 32 + 9, QString::fromLatin1(c.letter),
                             PaletteColour(c.colour));
    }
    // Comparing the full image also proves that the tile of type 7 and the untouched tiles stay
    // empty.
    EXPECT_EQ(attributes, expected);
}

} // namespace
} // namespace tolvar::test

/*
 * Picks the overlay font, renders each text with its shadow into a cached label, and places that
 * label on the frame. CreateTextFont sets the font and its metrics, which Label needs, so DrawText
 * calls it first if nobody has. DrawPlayerName and DrawMapAttributes work out positions and
 * colours on a 32-pixel tile grid and pass them to DrawText. Labels are cached by text and colour,
 * so an unchanged name costs one lookup and one copy per frame.
 */
#include "render/TextOverlay.h"

#include "data/Enums.h"
#include "data/GameState.h"
#include "render/Palette.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tolvar {

namespace {

// The layout (name centring, the map-name caption, the attribute letters)
// assumes 8-pixel character cells.
constexpr int kCellWidth = 8;
// Room around a cached label for glyph overhang and the shadow.
constexpr int kLabelPad = 2;
// Labels are few (names, the map name, a few status lines); the cache is
// emptied if something keeps producing new texts.
constexpr int kMaxLabels = 1024;

const char* const kDejaVuMonoFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A wide and a narrow letter must both advance 8 pixels; this rejects proportional faces as well
// as fixed ones of another width.
bool HasEightPixelCells(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('W')) == kCellWidth &&
           metrics.horizontalAdvance(QLatin1Char('i')) == kCellWidth;
}

// Registers the file with the application and returns its first family name, or an empty string
// when the file is absent or Qt cannot load it.
QString FamilyOfFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return QString();
    const int id = QFontDatabase::addApplicationFont(path);
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

// The smallest rectangle holding every pixel that is not fully clear.
QRect OpaqueBox(const QImage& label) {
    // The box starts inside out, so the first visible pixel sets all four edges. If none is found,
    // right stays at -1 and the result is an empty rectangle.
    int left = label.width(), right = -1, top = label.height(), bottom = -1;
    for (int y = 0; y < label.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(label.constScanLine(y));
        for (int x = 0; x < label.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// A null image has no rows, so it counts as true.
bool IsOpaqueOrClear(const QImage& label) {
    for (int y = 0; y < label.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(label.constScanLine(y));
        for (int x = 0; x < label.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha != 0 && alpha != 255)
                return false;
        }
    }
    return true;
}

// Copying pixels past the painter is what drawing the image does only on
// a plain 32-bit image with no clip, transform, opacity or blend mode.
bool CanCopyInto(const QPainter& dc) {
    // The device type is tested before the cast, since a painter may be open on something other
    // than a QImage.
    const QPaintDevice* device = dc.device();
    if (!device || device->devType() != QInternal::Image)
        return false;
    const auto* image = static_cast<const QImage*>(device);
    const QImage::Format format = image->format();
    return (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
           !dc.hasClipping() && dc.worldTransform().type() == QTransform::TxNone &&
           dc.opacity() == 1.0 && dc.compositionMode() == QPainter::CompositionMode_SourceOver &&
           image->devicePixelRatio() == 1.0;
}

} // namespace

QStringList TextOverlay::DefaultTerminusFiles() {
    return {QStringLiteral("/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz"),
            QStringLiteral("/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz")};
}

void TextOverlay::CreateTextFont(const QStringList& terminusFiles) {
    if (created_)
        return;
    // Set before the search, so the choice is made once whatever comes of it; later calls return
    // at once, even with other files.
    created_ = true;

    // Terminus 8 x 16: a bitmap face, so the same pixels everywhere.
    for (const QString& file : terminusFiles) {
        const QString family = FamilyOfFile(file);
        if (family.isEmpty())
            continue;
        QFont font(family);
        font.setPixelSize(16);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
        // A file that loads but has the wrong cell width is passed over, and the next one is
        // tried.
        if (HasEightPixelCells(font)) {
            font_ = font;
            fontSource_ = QStringLiteral("Terminus 8x16");
            break;
        }
    }

    // An empty fontSource_ means that no face has been accepted so far; each fallback runs only in
    // that case.
    if (fontSource_.isEmpty()) {
        QString family = FamilyOfFile(QString::fromLatin1(kDejaVuMonoFile));
        // Without the file, the family is asked for by name. Qt may substitute another face for an
        // unknown family, so the width test below still decides.
        if (family.isEmpty())
            family = QStringLiteral("DejaVu Sans Mono");
        QFont font(family);
        font.setPixelSize(14);
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setStyleStrategy(QFont::NoAntialias);
        if (HasEightPixelCells(font)) {
            font_ = font;
            fontSource_ = QStringLiteral("DejaVu Sans Mono 14px");
            qWarning("overlay font: Terminus 8x16 not found (xfonts-terminus), using DejaVu Sans "
                     "Mono 14px");
        }
    }

    // The last resort is taken without a width test, so that there is always a font to draw with.
    if (fontSource_.isEmpty()) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(16);
        font.setStyleStrategy(QFont::NoAntialias);
        font_ = font;
        fontSource_ = QStringLiteral("system fixed font ") + QFontInfo(font).family();
        qWarning("overlay font: neither Terminus 8x16 nor DejaVu Sans Mono found, using %s; "
                 "names may not be centred exactly",
                 qPrintable(QFontInfo(font).family()));
    }

    // Measured from the font accepted above, because a fallback may have another height or ascent.
    // Labels made with an earlier font would no longer match and are dropped.
    const QFontMetrics metrics(font_);
    cellWidth_ = metrics.horizontalAdvance(QLatin1Char('W'));
    cellHeight_ = metrics.height();
    ascent_ = metrics.ascent();
    labels_.clear();
}

// Returns the cached label, rendering it on first use. Use the reference before the next call,
// which may empty the cache or add to it.
const TextOverlay::CachedLabel& TextOverlay::Label(const QString& text, QRgb colour) {
    const auto key = qMakePair(text, colour);
    auto it = labels_.constFind(key);
    if (it != labels_.constEnd())
        return it.value();
    // Emptied before the insert, so the entry returned below is not affected.
    if (labels_.size() >= kMaxLabels)
        labels_.clear();

    const QFontMetrics metrics(font_);
    // The extra 2 is the reach of the shadow, and the padding is added on both sides. With 8-pixel
    // cells, "Bob" needs 24 + 2 + 4 = 30 pixels.
    const int width = metrics.horizontalAdvance(text) + 2 + 2 * kLabelPad;
    const int height = cellHeight_ + 2 + 2 * kLabelPad;
    QImage label(width, height, QImage::Format_ARGB32_Premultiplied);
    label.fill(Qt::transparent);
    {
        QPainter painter(&label);
        painter.setFont(font_);
        // drawText takes the baseline, not the top of the cell, so the ascent is added here.
        const int baseline = kLabelPad + ascent_;
        painter.setPen(QColor(Qt::black));
        // The shadow goes down first, farthest copy before the nearer one, and the coloured text
        // last, so that it covers both where they overlap.
        painter.drawText(kLabelPad + 2, baseline + 2, text);
        painter.drawText(kLabelPad + 1, baseline + 1, text);
        painter.setPen(QColor::fromRgb(colour));
        painter.drawText(kLabelPad, baseline, text);
    }
    CachedLabel cached;
    // Clear pixels change nothing where the label lands: only the box
    // around the others is kept (none at all for a blank text).
    const QRect box = OpaqueBox(label);
    // Taking off the padding makes the offset relative to the text's own corner: a first visible
    // pixel at (3, 5) in the label gives (1, 3). It can be negative when a glyph overhangs to the
    // left.
    cached.Offset = box.topLeft() - QPoint(kLabelPad, kLabelPad);
    // A blank text is cached as a null image, so it is not rendered again and DrawText can skip
    // it.
    cached.Image = box.isEmpty() ? QImage() : label.copy(box);
    cached.OpaqueOrClear = IsOpaqueOrClear(cached.Image);
    return labels_.insert(key, std::move(cached)).value();
}

void TextOverlay::DrawText(QPainter& dc, int x, int y, const QString& text, const QColor& colour) {
    if (!created_)
        CreateTextFont();
    if (text.isEmpty())
        return;
    const CachedLabel& label = Label(text, colour.rgb());
    if (label.Image.isNull())
        return;
    const QPoint at = QPoint(x, y) + label.Offset;
    // The direct copy bypasses the painter's state, so both conditions must hold; otherwise
    // drawImage applies clipping, transform and blending.
    if (label.OpaqueOrClear && CanCopyInto(dc)) {
        CopyNotClearTo(*static_cast<QImage*>(dc.device()), at.x(), at.y(), label.Image);
        return;
    }
    dc.drawImage(at, label.Image);
}

// A nonzero pk decides the colour before access is looked at. Access values outside 0 to 4 give
// black.
QColor TextOverlay::NameColour(int access, int pk) {
    if (pk != 0)
        return PaletteColour(12);
    switch (access) {
    case 0:
        return PaletteColour(6);
    case 1:
        return PaletteColour(8);
    case 2:
        return PaletteColour(3);
    case 3:
        return PaletteColour(1);
    case 4:
        return PaletteColour(13);
    default:
        return QColor(Qt::black);
    }
}

void TextOverlay::DrawPlayerName(QPainter& dc, const GameState& state, int i) {
    const PlayerRecord& p = state.Player[i];
    const QString name = p.Name.trimmed();
    // Half of an 8-pixel cell is taken off per character. A five-letter name at X = 3 with no step
    // offset starts at 96 + 16 - 20 = 92 and ends at 132, centred on the tile's middle, 112.
    // Trimming matters because spaces around the name would shift it.
    const int x = p.X * 32 + p.StepOffsetX + 16 - 4 * static_cast<int>(name.size());
    const int y = p.Y * 32 + p.StepOffsetY - 20;
    DrawText(dc, x, y, name, NameColour(p.Access, p.PK));
}

// Goes over the whole map and draws one letter per tile that has one of the listed types; other
// types leave the letter null and draw nothing.
void TextOverlay::DrawMapAttributes(QPainter& dc, const GameState& state) {
    for (int x = 0; x <= MAX_MAPX; ++x) {
        for (int y = 0; y <= MAX_MAPY; ++y) {
            const char* letter = nullptr;
            // Stays in force for the types that set no colour of their own: item, NPC-avoid, key
            // and key-open.
            int colour = 15;
            switch (state.Map.Tile(x, y).Type) {
            case TILE_TYPE_BLOCKED:
                letter = "B";
                colour = 12;
                break;
            case TILE_TYPE_WARP:
                letter = "W";
                colour = 9;
                break;
            case TILE_TYPE_ITEM:
                letter = "I";
                break;
            case TILE_TYPE_NPCAVOID:
                letter = "N";
                break;
            case TILE_TYPE_KEY:
                letter = "K";
                break;
            case TILE_TYPE_KEYOPEN:
                letter = "O";
                break;
            default:
                break;
            }
            // An 8-pixel letter starting 12 pixels into a 32-pixel tile leaves 12 free on the
            // other side, so it is centred across the tile.
            if (letter)
                DrawText(dc, x * 32 + 12, y * 32 + 9, QString::fromLatin1(letter),
                         PaletteColour(colour));
        }
    }
}

} // namespace tolvar

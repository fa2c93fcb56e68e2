#pragma once

#include "render/MaskRuns.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

class QPainter;

namespace tolvar {

struct GameState;

// The text drawn into the game view: one fixed-pitch font with an 8-pixel
// cell, text with a two-pixel shadow, the player names and the attribute
// letters of the map editor.
class TextOverlay {
public:
    TextOverlay() = default;

    // Chooses the overlay font once. Prefers the Terminus 8 x 16 bitmap face
    // (exact 8-pixel cells, the same pixels on every machine), then DejaVu
    // Sans Mono at 14 px with full hinting, then the system's fixed font;
    // the fallbacks are logged. `terminusFiles` are the Terminus font files
    // to try, in order.
    void CreateTextFont(const QStringList& terminusFiles = DefaultTerminusFiles());
    // Where xfonts-terminus puts the 8 x 16 face.
    static QStringList DefaultTerminusFiles();
    const QFont& TextFont() const { return font_; }
    // Which face was chosen ("Terminus 8x16", "DejaVu Sans Mono 14px", ...).
    const QString& FontSource() const { return fontSource_; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }

    // The text at (x, y) (top-left of its first cell) in the colour, with a
    // black shadow one and two pixels towards the lower right.
    void DrawText(QPainter& dc, int x, int y, const QString& text, const QColor& colour);
    // Player(i)'s name centred above its sprite in its rank colour.
    void DrawPlayerName(QPainter& dc, const GameState& state, int i);
    // The attribute letters of all 192 tiles.
    void DrawMapAttributes(QPainter& dc, const GameState& state);

    // The colour of a player's label: light red for player killers, else by access.
    static QColor NameColour(int access, int pk);

private:
    // A label's text and shadow drawn once, reused while text and colour
    // stay the same: drawing glyphs three times per label per frame is what
    // the frame time goes on otherwise. The font is drawn without
    // antialiasing, so a label's pixels are opaque or clear: the opaque ones
    // are copied as they are, which gives the same pixels as drawing the
    // image and takes a fraction of the time.
    struct CachedLabel {
        QImage Image;  // premultiplied ARGB; null when nothing shows
        QPoint Offset; // of Image from the text's (x, y)
        bool OpaqueOrClear = false;
    };
    const CachedLabel& Label(const QString& text, QRgb colour);

    QFont font_;
    QString fontSource_;
    int cellWidth_ = 8;
    int cellHeight_ = 16;
    int ascent_ = 12;
    bool created_ = false;
    QHash<QPair<QString, QRgb>, CachedLabel> labels_;
};

} // namespace tolvar

/*
 * Gives the whole application its look in three layers: a Fusion style that swaps fonts as widgets
 * are polished, a palette, and a style sheet built from the look colours and the frame pictures.
 * ApplyGameStyle installs them in that order and needs an existing QApplication. The style sheet
 * can be put off until the event loop runs, and the style and palette carry the look until then.
 * Frame pictures that are not found are replaced by plain borders, so the sheet can be built
 * without them.
 */
#include "GameStyle.h"

#include "AssetPaths.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cmath>

namespace tolvar {

namespace {

// name() gives "#rrggbb" and drops the alpha, so a translucent colour needs the longer form. Alpha
// is written on the 0..255 scale: half-transparent black becomes "rgba(0, 0, 0, 128)".
QString Css(const QColor& c) {
    if (c.alpha() == 255)
        return c.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// A nine-part picture border, or a plain one without the picture.
QString FrameRule(const QString& dataDir, const QString& file, int slice, int width,
                  const QString& fallback) {
    // slice is how many picture pixels are cut off at each side, width how thick that part is
    // drawn: 4 and 2 show a button's edge at half size. The result and the fallback both end in a
    // semicolon, because callers put more declarations right behind them.
    const QString path = FindDataFile(dataDir, QStringLiteral("gfx/interface/") + file);
    if (!QFileInfo(path).isFile())
        return fallback;
    return QStringLiteral("border-image: url(\"%1\") %2 %2 %2 %2 stretch stretch; "
                          "border-width: %3px;")
        .arg(QString(path).replace(QLatin1Char('"'), QStringLiteral("\\\"")))
        .arg(slice)
        .arg(width);
}

// Gives each widget the game's face once, as it is polished: the windows keep
// naming the faces and sizes they were laid out with.
class GameFontStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the base style.
    explicit GameFontStyle(QStyle* base) : QProxyStyle(base) {}
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        // Polished again (a new style sheet), a widget is not made smaller again.
        if (widget->font().family() != GAME_FONT_FAMILY)
            widget->setFont(GameFont(widget->font(), widget->logicalDpiY()));
    }
    using QProxyStyle::polish;
};

} // namespace

// The font's height in whole pixels at the given dpi. A font set in points has a pixelSize() of -1
// and is converted. Rounding twice matters near a half: 7.872 points at 96 dpi are 10.496 pixels,
// which become 10.5 and then 11, where a single rounding would give 10.
int RequestedPixelSize(const QFont& font, int dpi) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // The font set's own rounding: to hundredths of a pixel, then to whole ones.
    const qreal pixels = std::floor(font.pointSizeF() * dpi / 72.0 * 100 + 0.5) / 100;
    return qRound(pixels);
}

QFont GameFont(const QFont& font, int dpi) {
    // Without the face, the system's fixed-pitch face stands in. Both names go
    // in the request, so nothing here reads the font set: the first window
    // maps before it is read.
    static const QStringList families{GAME_FONT_FAMILY,
                                      QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
    // Working on a copy keeps the weight, slant and underline the widget asked for.
    QFont game(font);
    game.setFamilies(families);
    const int pixels = RequestedPixelSize(font, dpi);
    // The lower limit is applied after scaling, so small captions do not shrink below it.
    game.setPixelSize(std::max(GAME_FONT_LEAST_PIXELS, qRound(pixels * GAME_FONT_SCALE)));
    game.setHintingPreference(QFont::PreferFullHinting);
    game.setStyleStrategy(QFont::NoAntialias);
    return game;
}

// Builds the sheet as text, one group of rules after another. In selectors, "tolvar--GameDialog"
// is Qt's spelling of tolvar::GameDialog, since a double colon introduces a subcontrol there;
// renaming such a class means changing its rules here.
QString GameStyleSheet(const QString& dataDir) {
    using namespace look;
    const QString edge = QStringLiteral("1px solid ") + Css(EDGE);
    const QString panelFrame = FrameRule(dataDir, QStringLiteral("frame.bmp"), 8, 8,
                                         QStringLiteral("border: 2px solid ") + Css(EDGE) + ";");
    const QString button = FrameRule(dataDir, QStringLiteral("button.bmp"), 4, 2,
                                     QStringLiteral("border: ") + edge + ";");
    const QString pressed = FrameRule(dataDir, QStringLiteral("button_pressed.bmp"), 4, 2,
                                      QStringLiteral("border: ") + edge + ";");
    const QString text = Css(TEXT);
    const QString field = Css(FIELD);
    const QString selection = QStringLiteral("selection-background-color: %1; selection-color: %2;")
                                  .arg(Css(SELECTION), Css(SELECTED_TEXT));
    QString sheet;
    sheet += QStringLiteral("QDialog, QMessageBox { background-color: %1; color: %2; }\n")
                 .arg(Css(PANEL), text);
    sheet += QStringLiteral("QDialog QLabel, QMessageBox QLabel, QRadioButton, QCheckBox "
                            "{ color: %1; }\n")
                 .arg(text);
    // The in-game dialogs keep their background picture; their words sit on plates.
    sheet += QStringLiteral("tolvar--GameDialog QLabel { background-color: %1; color: %2; "
                            "border-radius: 3px; }\n")
                 .arg(Css(PLATE), text);
    // The object name makes this rule more specific than the label rule above, so the title
    // changes colour but keeps its plate.
    sheet += QStringLiteral("tolvar--GameDialog QLabel#lblTitle { color: %1; }\n").arg(Css(TITLE));
    // The panels' label buttons are small: a one-pixel frame leaves the words room.
    const QString thinButton = FrameRule(dataDir, QStringLiteral("button.bmp"), 4, 1,
                                         QStringLiteral("border: ") + edge + ";");
    // One arg call fills all the placeholders together, so the text put in for %1 is not itself
    // searched for %2 or %3.
    sheet += QStringLiteral("tolvar--GameDialog tolvar--PictureButton "
                            "{ %1 color: %2; background: transparent; }\n"
                            "tolvar--FloatingPanel tolvar--PictureButton "
                            "{ %3 color: %2; background: transparent; font-size: 7pt; }\n")
                 .arg(button, text, thinButton);
    sheet += QStringLiteral("tolvar--FloatingPanel, QWidget#picMapEditor "
                            "{ %1 background-color: %2; color: %3; }\n")
                 .arg(panelFrame, Css(PANEL), text);
    sheet += QStringLiteral("tolvar--FloatingPanel QLabel, QWidget#picMapEditor QLabel "
                            "{ color: %1; background: transparent; }\n")
                 .arg(text);
    sheet += QStringLiteral("QPushButton { %1 color: %2; padding: 0px 4px; }\n"
                            "QPushButton:pressed { %3 }\n"
                            "QPushButton:disabled { color: %4; }\n"
                            "QMessageBox QPushButton { min-width: 64px; min-height: 20px; }\n")
                 .arg(button, text, pressed, Css(DISABLED_TEXT));
    sheet += QStringLiteral("QListWidget, QListView, QLineEdit, QComboBox, QSpinBox, QTextEdit, "
                            "QPlainTextEdit { background-color: %1; color: %2; border: %3; %4 }\n")
                 .arg(field, text, edge, selection);
    sheet += QStringLiteral("QListWidget::item:selected, QListView::item:selected "
                            "{ background-color: %1; color: %2; }\n")
                 .arg(Css(SELECTION), Css(SELECTED_TEXT));
    sheet += QStringLiteral("QComboBox QAbstractItemView { background-color: %1; color: %2; %3 }\n")
                 .arg(field, text, selection);
    // The chat box keeps its black page: the message colours are chosen for it.
    sheet += QStringLiteral("QTextEdit#txtChat { background-color: black; color: #c0c0c0; }\n");
    // The title is drawn inside the margin, so the 7 pixels at the top make room for it.
    sheet += QStringLiteral("QGroupBox { color: %1; border: %2; margin-top: 7px; }\n"
                            "QGroupBox::title { subcontrol-origin: margin; left: 6px; "
                            "padding: 0px 2px; }\n")
                 .arg(Css(TITLE), edge);
    // Zero-sized line buttons remove the arrows, and the least handle size keeps it large enough
    // to grab in a long text.
    sheet +=
        QStringLiteral("QScrollBar { background-color: %1; border: %2; }\n"
                       "QScrollBar::handle { background-color: %3; border: 1px solid %4; "
                       "border-radius: 2px; min-width: 10px; min-height: 10px; }\n"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }\n"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
            .arg(field, edge, Css(EDGE), Css(SELECTION));
    sheet += QStringLiteral("QToolTip { color: %1; background-color: %2; border: %3; }\n")
                 .arg(text, Css(PANEL), edge);
    return sheet;
}

void ApplyGameStyle(const QString& dataDir, StyleSheetTiming sheet) {
    using namespace look;
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new GameFontStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QPalette p;
    p.setColor(QPalette::Window, PANEL);
    p.setColor(QPalette::WindowText, TEXT);
    p.setColor(QPalette::Base, FIELD);
    p.setColor(QPalette::AlternateBase, PANEL);
    p.setColor(QPalette::Text, TEXT);
    p.setColor(QPalette::Button, QColor(64, 50, 44));
    p.setColor(QPalette::ButtonText, TEXT);
    p.setColor(QPalette::BrightText, TITLE);
    p.setColor(QPalette::Highlight, SELECTION);
    p.setColor(QPalette::HighlightedText, SELECTED_TEXT);
    p.setColor(QPalette::ToolTipBase, PANEL);
    p.setColor(QPalette::ToolTipText, TEXT);
    p.setColor(QPalette::PlaceholderText, DISABLED_TEXT);
    p.setColor(QPalette::Link, TITLE);
    // Must follow the calls above: setColor without a group sets the role for all groups, and
    // would overwrite the disabled colours.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, DISABLED_TEXT);
    QApplication::setPalette(p);
    if (sheet == StyleSheetTiming::Now) {
        qApp->setStyleSheet(GameStyleSheet(dataDir));
        return;
    }
    // Runs once the event loop handles the call, after this function has returned, so the lambda
    // holds its own copy of dataDir. Setting the sheet polishes existing widgets again, which the
    // family test in GameFontStyle allows for.
    QMetaObject::invokeMethod(
        qApp, [dataDir] { qApp->setStyleSheet(GameStyleSheet(dataDir)); }, Qt::QueuedConnection);
}

} // namespace tolvar

/*
 * Checks the game's look, first in its parts and then on whole windows. The early tests measure
 * colour contrast, compare style sheets made with and without the generated art, and check when
 * the sheet is applied and how font sizes are worked out. The StyledWindows tests build a client
 * on that art, draw its windows and search them for Qt's default colours, words that don't fit and
 * fonts other than the game's. Tests that need the generated art skip themselves when frame.bmp is
 * missing.
 */
#include "TestPrompter.h"
#include "editors/EditorState.h"
#include "editors/Editors.h"
#include "editors/IndexWindow.h"
#include "editors/ItemEditor.h"
#include "editors/MapAttributeDialogs.h"
#include "editors/MapEditor.h"
#include "editors/MapPropertiesDialog.h"
#include "editors/NpcEditor.h"
#include "editors/ShopEditor.h"
#include "editors/SpellEditor.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/PictureButton.h"
#include "game/dialogs/DropDialog.h"
#include "game/dialogs/FixItemDialog.h"
#include "game/dialogs/TradeDialog.h"
#include "game/dialogs/TrainingDialog.h"
#include "game/panels/PanelWidgets.h"
#include "game/panels/Panels.h"
#include "shell/Client.h"
#include "shell/GameStyle.h"
#include "shell/MenuScreens.h"
#include "shell/SettingsDialog.h"
#include "shell/StatusWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tolvar::testing {
namespace {

// The macro comes from the build and must expand to a string literal, as QStringLiteral accepts
// nothing else.
const QString ART = QStringLiteral(TOLVAR_TEST_PROGRAM_DIR);

// Relative luminance, from 0 for black to 1 for white. Each channel is turned from its sRGB value
// into linear light before the weights are applied; the weights add up to 1. Alpha is ignored, so
// a translucent colour has to be flattened first.
double Luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        // The darkest values follow a straight line instead of the power curve. The limit is about
        // 10.3 on the 0 to 255 scale, so channels from 0 to 10 take the first branch.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The order of the two colours doesn't matter. The result runs from 1 for equal colours to 21 for
// black and white, which is 1.05 / 0.05.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The plate over the worst picture behind it: white.
QColor OverWhite(const QColor& plate) {
    const double a = plate.alphaF();
    // Ordinary alpha blending against 255. A channel of 50 at an alpha of 0.8 gives 50 * 0.8 + 255
    // * 0.2 = 91. The resulting colour is opaque, so Luminance can take it.
    auto mixed = [a](int c) { return static_cast<int>(std::lround(c * a + 255 * (1 - a))); };
    return QColor(mixed(plate.red()), mixed(plate.green()), mixed(plate.blue()));
}

TEST(GameStyle, TextReadsAtSevenToOneOrBetter) {
    using namespace look;
    // The pairs come from the look constants, so a change to a colour there is tested here without
    // touching the table. The frame edge is a literal colour and has to be kept in step by hand.
    const struct {
        const char* where;
        QColor text, background;
    } pairs[] = {
        {"panel text", TEXT, PANEL},
        {"field text", TEXT, FIELD},
        {"titles", TITLE, PANEL},
        {"selected row", SELECTED_TEXT, SELECTION},
        {"plate over a white picture", TEXT, OverWhite(PLATE)},
        {"frame edge text", TEXT, QColor(64, 50, 44)},
    };
    for (const auto& p : pairs)
        EXPECT_GE(Contrast(p.text, p.background), 7.0) << p.where;
}

TEST(GameStyle, TheSheetUsesTheGeneratedFramesOrPlainBorders) {
    if (!QFileInfo(ART + "/gfx/interface/frame.bmp").isFile())
        GTEST_SKIP() << "no generated art in " << ART.toStdString();
    const QString sheet = GameStyleSheet(ART);
    for (const char* file : {"frame.bmp", "button.bmp", "button_pressed.bmp"})
        EXPECT_TRUE(sheet.contains(QStringLiteral("/gfx/interface/") + file)) << file;
    // A directory without art stands for a program whose pictures were not generated; the sheet
    // must then fall back to drawn borders.
    const QTemporaryDir empty;
    const QString plain = GameStyleSheet(empty.path());
    EXPECT_FALSE(plain.contains("border-image"));
    EXPECT_TRUE(plain.contains("border: 2px solid #8a7038"));
}

// The program sets the style sheet on the first turn of the event loop,
// after the status window has shown: the sheet must not change that window.
TEST(GameStyle, TheSheetComesOnTheFirstTurnOfTheLoopAndLeavesTheStatusWindowAsItIs) {
    const QString dataDir = QStringLiteral(TOLVAR_TEST_PROGRAM_DIR);
    const QString sheet = qApp->styleSheet();
    // The test needs the application to be wearing the sheet already. That sheet is the reference
    // for the deferred one, and an empty one would make the comparison below prove nothing.
    ASSERT_FALSE(sheet.isEmpty());
    StatusWindow styled(dataDir);
    styled.ShowWindow();
    styled.ShowStatus("Loading...");
    const QImage withSheet = styled.grab().toImage();

    qApp->setStyleSheet(QString());
    // Only schedules the sheet. The next check makes sure that nothing has been set before the
    // event loop turns.
    ApplyGameStyle(dataDir, StyleSheetTiming::FirstTurnOfTheLoop);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    StatusWindow first(dataDir);
    first.ShowWindow();
    // Sets the label directly because ShowStatus yields to the event loop, which would let the
    // waiting sheet in before the picture without it is taken.
    first.lblStatus->setText("Loading...");
    const QImage withoutSheet = first.grab().toImage();
    // This is the first turn of the loop, where the scheduled sheet is applied. It also leaves the
    // application styled again for the tests that follow.
    QCoreApplication::processEvents();
    EXPECT_EQ(qApp->styleSheet(), sheet);
    EXPECT_EQ(withoutSheet, withSheet);
    // The same window is grabbed again, now with the sheet on, to show that a window already open
    // doesn't change either.
    EXPECT_EQ(first.grab().toImage(), withSheet);
}

// The game face's size is worked out without reading the font set (so the
// first window maps before it is read); for the scalable faces here it is the
// size the font set itself picks, in points at the widget's resolution and in
// pixels.
TEST(GameStyle, TheRequestedPixelSizeIsTheOneTheFontSetDraws) {
    // Each row gives a size in points or in pixels and leaves the other at 0.
    const struct {
        const char* family;
        double points;
        int pixels;
    } fonts[] = {
        {"Tahoma", 9, 0},       {"Tahoma", 7.5, 0},          {"Tahoma", 8.25, 0},
        {"Sans Serif", 6, 0},   {"Sans Serif", 10.5, 0},     {"Sans Serif", 14, 0},
        {"DejaVu Sans", 11, 0}, {"DejaVu Sans", 0, 13},      {"Verdana", 0, 9},
        {"Courier New", 12, 0}, {"DejaVu Sans Mono", 0, 24},
    };
    QWidget widget;
    for (const auto& f : fonts) {
        QFont font(QString::fromLatin1(f.family));
        if (f.pixels > 0)
            font.setPixelSize(f.pixels);
        else
            font.setPointSizeF(f.points);
        // The size is read back from the widget, so the font carries the widget's resolution.
        // Points turn into pixels by dpi / 72: 9 points at 96 dpi are 12 pixels.
        widget.setFont(font);
        // QFontInfo reports the font that was really matched, so this is the font set's own answer
        // to hold the calculated size against.
        const int expected = QFontInfo(widget.font()).pixelSize();
        EXPECT_EQ(RequestedPixelSize(widget.font(), widget.logicalDpiY()), expected)
            << f.family << " " << f.points << "pt " << f.pixels << "px";
        const QFont game = GameFont(widget.font(), widget.logicalDpiY());
        // The game's font is the expected size times the scale, rounded, but never below the least
        // size. Small requests therefore end on that minimum.
        EXPECT_EQ(game.pixelSize(),
                  std::max(GAME_FONT_LEAST_PIXELS, qRound(expected * GAME_FONT_SCALE)))
            << f.family;
        EXPECT_EQ(game.family(), GAME_FONT_FAMILY);
    }
}

// A whole client on the generated art, its windows opened without a server.
class StyledWindows : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running. TearDown still runs then, and clearing an
    // empty list and a null client does no harm.
    void SetUp() override {
        if (!QFileInfo(ART + "/gfx/interface/frame.bmp").isFile())
            GTEST_SKIP() << "no generated art in " << ART.toStdString();
        settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        ClientOptions options;
        options.DataDir = ART;
        // The cache goes into the temporary directory along with the settings, so each test starts
        // with an empty one.
        options.CacheDir = dir.path();
        client = std::make_unique<Client>(options, prompter, *settings, [](int) {});
    }
    void TearDown() override {
        // These windows were built with references to the client's state and senders, so they must
        // go before the client does.
        windows.clear();
        client.reset();
    }

    // Shown, laid out and grabbed; saved beside the others when asked.
    QImage Shot(QWidget* w, const QString& name) {
        w->show();
        // A window that isn't exposed yet may not have its final layout, and the text checks after
        // the shot measure the sizes the layout gives.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        // DefaultColourShare reads the rows as 32-bit pixels, so the format is fixed here whatever
        // the platform's grab returns.
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Unset means that no files are written. The directory has to exist, since save doesn't
        // create it.
        const QString out = qEnvironmentVariable("TOLVAR_LOOK_DIR");
        if (!out.isEmpty())
            image.save(QDir(out).filePath(name + ".png"));
        return image;
    }

    // The client is declared after the settings and the prompter it refers to, so it is destroyed
    // before them.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    TestPrompter prompter;
    std::unique_ptr<Client> client;
    std::vector<std::unique_ptr<QWidget>> windows;
};

// Qt's own light colours: window and button grey, page white.
double DefaultColourShare(const QImage& image) {
    const QRgb grey = qRgb(239, 239, 239), white = qRgb(255, 255, 255);
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Expects 32-bit pixels, as Shot returns them. The top byte has no defined meaning in
        // RGB32, so it is set to ff before each comparison.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            hits += (line[x] | 0xff000000u) == grey || (line[x] | 0xff000000u) == white;
    }
    return static_cast<double>(hits) / (image.width() * image.height());
}

// The words of every label and button that shows and would be cut where
// its window puts it, with the room they need and the room they have.
QStringList CutTexts(QWidget* window) {
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Asks whether the widget would show if the window did, so hidden children are passed over
        // even when the window itself is not on screen.
        if (!w->isVisibleTo(window))
            continue;
        QString text;
        QRect room = w->contentsRect();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Wrapped text, pictures and rich text are laid out by the label in ways a one-line
            // measurement can't judge, so they are left out.
            if (l->wordWrap() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text()))
                continue;
            text = l->text();
            // The label keeps its margin free on all four sides: a margin of 4 takes 8 pixels from
            // both the width and the height.
            room.adjust(l->margin(), l->margin(), -l->margin(), -l->margin());
        } else if (auto* c = qobject_cast<QAbstractButton*>(w);
                   c && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
            // Their size hint is the box and the words.
            text = c->text();
            if (text.isEmpty())
                continue;
            // The words alone would leave out the box or circle beside them, so the widget's own
            // size hint is compared. These are tested ahead of the general button branch, which
            // would otherwise take them too.
            if (c->sizeHint().width() > c->width())
                cut << QStringLiteral("%1 \"%2\": %3 of %4 px wide")
                           .arg(w->objectName(), text)
                           .arg(c->sizeHint().width())
                           .arg(c->width());
            continue;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            text = b->text();
        }
        // Widgets that are neither labels nor buttons also arrive here with no text and drop out.
        if (text.isEmpty())
            continue;
        // With this flag the ampersand that marks a shortcut takes no room, so &OK is measured as
        // OK.
        const QSize need = w->fontMetrics().size(Qt::TextShowMnemonic, text);
        // The width must fit exactly, but the height may be up to 2 pixels over: text 18 high
        // passes in a room of 16 and fails in one of 15.
        if (need.width() > room.width() || need.height() > room.height() + 2)
            cut << QStringLiteral("%1 \"%2\": %3 x %4 in %5 x %6")
                       .arg(w->objectName(), text)
                       .arg(need.width())
                       .arg(need.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    return cut;
}

// The widgets of a window whose words are not in the game's fixed-pitch face.
QStringList OtherFaces(QWidget* window) {
    // findChildren leaves out the window itself, so it is added at the front.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    QStringList other;
    for (QWidget* w : widgets) {
        // Describes the face really used, not the one asked for, so a substitute for a font that
        // isn't installed is caught. The fixed-pitch test guards against a match in name alone.
        const QFontInfo face(w->font());
        if (face.family() != GAME_FONT_FAMILY || !face.fixedPitch())
            other << QStringLiteral("%1 %2: %3")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                              face.family());
    }
    return other;
}

// The game's colours and face, and room for every word where the window puts it.
TEST_F(StyledWindows, EveryWindowLooksLikeTheGameAndItsWordsFit) {
    GameState& state = client->state();
    Senders& senders = client->senders();
    const QString menu = ART + "/gfx/interface/Menu.bmp";
    GameWindow& game = client->gameWindow();
    // The panels are opened and filled here so that they are part of the game window's picture
    // below. One row is selected to bring the selection colours into it as well.
    client->game().panels().inventory().show();
    client->game().panels().inventory().lstInv->addItems({"1: Short Sword", "2: <free>"});
    client->game().panels().inventory().lstInv->setCurrentRow(0);
    client->game().panels().spells().show();
    client->game().panels().spells().move(180, 8);
    // The map editor's panel is brought up in the same way, so its labels and buttons are checked
    // along with the game window.
    client->game().SetEditorPanelWidth(true);
    client->editors().mapEditor().picMapEditor->show();

    // Hands the window to the fixture, which deletes it in TearDown, and returns the pointer for
    // use in the table. The client's own windows must not go through it, or they would be deleted
    // twice.
    auto own = [this](QWidget* w) {
        windows.emplace_back(w);
        return w;
    };
    // Made ahead of the table so that its list can be given a long line; the fixture takes it over
    // in the table below.
    auto* trade = new TradeDialog(state, senders, menu, nullptr);
    trade->lstTrade->addItems({"Give Town Shop 1 Gold for 1 Short Sword"});
    const MenuWindows& menus = client->windows();
    EditorState editorState;
    // Holds a plain pointer and owns nothing, since the table mixes the client's windows with
    // those given to the fixture.
    struct Window {
        QWidget* widget;
        const char* name;
    } shots[] = {
        {menus.status, "status"},
        {menus.mainMenu, "main-menu"},
        {menus.login, "login"},
        {menus.newAccount, "new-account"},
        {menus.deleteAccount, "delete-account"},
        {menus.credits, "credits"},
        {menus.chars, "characters"},
        {menus.newChar, "new-character"},
        {&game, "game-window"},
        {own(trade), "trade"},
        {own(new FixItemDialog(state, senders, menu, nullptr)), "repair"},
        {own(new TrainingDialog(senders, menu, nullptr)), "training"},
        {own(new DropDialog(state, senders, nullptr, 1, nullptr)), "drop"},
        {&client->editors().indexWindow(), "index"},
        {own(new ItemEditor(state, senders, prompter, client->surfaces(), client->previews(),
                            nullptr)),
         "item-editor"},
        {own(new NpcEditor(state, senders, prompter, client->surfaces(), client->previews(),
                           nullptr)),
         "npc-editor"},
        {own(new ShopEditor(state, senders, prompter, nullptr)), "shop-editor"},
        {own(new SpellEditor(state, senders, prompter, client->surfaces(), client->previews(),
                             nullptr)),
         "spell-editor"},
        {own(new MapPropertiesDialog(state, prompter)), "map-properties"},
        {own(new MapWarpDialog(editorState)), "map-warp"},
        {own(new MapItemDialog(editorState, state, client->previews())), "map-item"},
        {own(new MapKeyDialog(editorState, state, client->previews())), "map-key"},
        {own(new KeyOpenDialog(editorState)), "map-key-open"},
        {own(new SettingsDialog(client->settings(), {"alsa", "pulseaudio"}, prompter)), "options"},
        {own(new QMessageBox(QMessageBox::NoIcon, "Tolvar 4", "Save changes to current map?",
                             QMessageBox::Yes | QMessageBox::No)),
         "message-box"},
    };
    for (const Window& w : shots) {
        const QImage image = Shot(w.widget, QString::fromLatin1(w.name));
        // Allows a few stray pixels, such as smoothed edges. In a window of 200 by 100, 39 pixels
        // of the default colours pass and 40 fail.
        EXPECT_LT(DefaultColourShare(image), 0.002) << w.name;
        // Comparing the joined list with an empty string makes a failure print each offending
        // widget with its sizes.
        EXPECT_EQ(CutTexts(w.widget).join(QLatin1Char('\n')).toStdString(), "") << w.name;
        EXPECT_EQ(OtherFaces(w.widget).join(QLatin1Char('\n')).toStdString(), "") << w.name;
        // Hidden before the next one is shown, so the windows come up one at a time.
        w.widget->hide();
    }
}

TEST_F(StyledWindows, TheHiddenTradeButtonLeavesAnEmptyFrame) {
    GameWindow& game = client->gameWindow();
    // isVisible is false for a child of a window that isn't shown, so the checks below need the
    // game window up.
    game.show();
    QLabel* empty = game.findChild<QLabel*>("picTradeEmpty");
    ASSERT_NE(empty, nullptr);
    // The empty frame lies exactly where the button is, so the rest of the window keeps its place
    // when the two change over.
    EXPECT_EQ(empty->geometry(), game.picTradeButton->geometry());
    game.SetTradeButtonVisible(false);
    EXPECT_TRUE(empty->isVisible());
    // The picture is read next, so a missing one stops the test here.
    ASSERT_FALSE(empty->pixmap().isNull());
    // A frame, not a black hole: the picture is not all one dark colour.
    const QImage face = empty->pixmap().toImage();
    // Compares a point near the top edge with one further inside, in the same column. A plain dark
    // square would give the same colour twice.
    EXPECT_NE(face.pixel(23, 1), face.pixel(23, 23));
    // Goes back as well, since the frame and the button must never show together.
    game.SetTradeButtonVisible(true);
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(game.picTradeButton->isVisible());
}

} // namespace
} // namespace tolvar::testing

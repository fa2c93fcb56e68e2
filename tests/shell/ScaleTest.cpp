/*
 * Checks how the client settles on a whole-number display scale and what the game window then
 * looks like at it. The first tests call the choosing, parsing and warning functions directly with
 * made-up screen sizes, so they give the same result on whatever display they run. They follow one
 * order: the command line option first, then the stored setting, then the largest factor that
 * fits. The ScaledWindow tests at the end open a real game window and multiply their expected
 * sizes by the factor of the running process, so the same assertions hold at every factor the
 * process is started with.
 */
#include "game/Game.h"
#include "game/GameWindow.h"
#include "render/GameView.h"
#include "shell/CommandLine.h"
#include "shell/DisplayScale.h"

#include "TestPrompter.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// Last: it defines the S and E wire macros.
#include "../game/GameTestSupport.h"

// Declared outside the namespaces so that it names the global function; inside tolvar::test it
// would declare a different one and fail to link.
int ProcessScale(); // DisplayTestMain.cpp

namespace tolvar::test {
namespace {

using tolvar::testing::World;

struct FitCase {
    const char* screen;
    // Left as {} this is an invalid QSize of -1 x -1, which stands for no known screen.
    QSize available;
    int factor;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FitCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.screen;
}

class FittingScaleTable : public ::testing::TestWithParam<FitCase> {};

// Both sides must fit. On 1920 x 1040, 2x needs 1890 x 1066 and fails on height alone, giving 1.
// On 3840 x 2120, 4x needs 3780 x 2132 and fails by 12 rows, giving 3. The result stays between 1
// and 4: 7680 x 4320 has room for more than 4x, and 800 x 600 has no room even for 1x.
TEST_P(FittingScaleTable, LargestWholeFactorThatFitsTheEditingWindow) {
    // The two zeros mean no option and no setting, which leaves the decision to the screen
    // callback.
    const int chosen = ChooseScale(0, 0, [] { return GetParam().available; });
    EXPECT_EQ(chosen, GetParam().factor) << GetParam().screen;
}

// The game window with the map editor open is 945 x 533 at 1x.
INSTANTIATE_TEST_SUITE_P(Screens, FittingScaleTable,
                         ::testing::Values(FitCase{"1600x1000, 40 px task bar", {1600, 960}, 1},
                                           FitCase{"1920x1080, 40 px task bar", {1920, 1040}, 1},
                                           FitCase{"exactly 2x", {1890, 1066}, 2},
                                           FitCase{"one pixel short of 2x", {1890, 1065}, 1},
                                           FitCase{"2560x1440", {2560, 1400}, 2},
                                           FitCase{"3840x2160, task bar", {3840, 2120}, 3},
                                           FitCase{"3840x2160, none", {3840, 2160}, 4},
                                           FitCase{"7680x4320", {7680, 4320}, 4},
                                           FitCase{"smaller than 1x", {800, 600}, 1},
                                           FitCase{"no screen", {}, 1}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // row index is used instead of the screen text with its spaces and
                             // commas.
                             return "Row" + std::to_string(info.index);
                         });

TEST(DisplayScale, OptionBeatsSettingBeatsScreen) {
    int probes = 0;
    // Counts its calls, so the test can tell a factor taken from the screen from one that merely
    // has the same value.
    const auto screen = [&probes] {
        ++probes;
        return QSize(2560, 1400);
    };
    EXPECT_EQ(ChooseScale(3, 1, screen), 3);
    EXPECT_EQ(ChooseScale(1, 4, screen), 1) << "kept even where larger would fit";
    EXPECT_EQ(ChooseScale(4, 0, screen), 4) << "kept even where it does not fit";
    EXPECT_EQ(ChooseScale(0, 4, screen), 4);
    EXPECT_EQ(probes, 0) << "the screen is asked only without a choice";
    // 2x needs 1890 x 1066 and fits in 2560 x 1400; 3x would need a width of 2835.
    EXPECT_EQ(ChooseScale(0, 0, screen), 2);
    EXPECT_EQ(ChooseScale(0, 7, screen), 2) << "a setting out of range is ignored";
    EXPECT_EQ(ChooseScale(0, -1, screen), 2);
    EXPECT_EQ(probes, 3);
}

TEST(DisplayScale, ScaleOption) {
    const QString program = QStringLiteral("tolvar");
    // Without the option the scale is 0, the value ChooseScale takes as no choice.
    EXPECT_EQ(ParseCommandLine({program}, QString(), QString()).Options.Scale, 0);
    const CommandLine two = ParseCommandLine({program, "--scale", "2"}, QString(), QString());
    EXPECT_EQ(two.Action, CommandLineAction::Run);
    EXPECT_EQ(two.Options.Scale, 2);
    EXPECT_EQ(ParseCommandLine({program, "--scale=4"}, QString(), QString()).Options.Scale, 4);
    // "0" is refused like the other bad values, although 0 stands for no option internally: it
    // can't be typed to ask for the fitted scale.
    for (const char* bad : {"0", "5", "1.5", "two", ""}) {
        const CommandLine c = ParseCommandLine({program, "--scale", bad}, QString(), QString());
        EXPECT_EQ(c.Action, CommandLineAction::Fail) << bad;
        EXPECT_EQ(
            c.Message,
            QStringLiteral("--scale: \"%1\" is not 1, 2, 3 or 4.").arg(QString::fromLatin1(bad)));
    }
}

TEST(DisplayScale, WhereTheFactorComesFrom) {
    EXPECT_EQ(SourceOfScale(3, 2), ScaleSource::CommandLine);
    EXPECT_EQ(SourceOfScale(0, 2), ScaleSource::Setting);
    EXPECT_EQ(SourceOfScale(0, 0), ScaleSource::FitScreen);
    // An out-of-range setting must be treated here as it is in ChooseScale, or the reported source
    // would not match the factor used.
    EXPECT_EQ(SourceOfScale(0, 9), ScaleSource::FitScreen);
}

// A factor whose game window (672 x 533 at 1x) does not fit says so and
// names the largest that does.
TEST(DisplayScale, AFactorThatDoesNotFitSaysSo) {
    struct Case {
        int factor;
        QSize area;
        const char* message; // empty: fits
    };
    // The first row fits in width (2016 of 2560) but not in height (1599 of 1440), and one side is
    // enough for the message. An exact fit of 1344 x 1066 is accepted; one row less is not.
    const Case cases[] = {
        {3,
         {2560, 1440},
         "At 3x the game window is 2016 x 1599 pixels, larger than the screen's 2560 x 1440: "
         "part of it will be cut off. The largest scale that fits is 2x."},
        {2, {2560, 1440}, ""},
        {2, {1344, 1066}, ""},
        {2,
         {1344, 1065},
         "At 2x the game window is 1344 x 1066 pixels, larger than the screen's 1344 x 1065: "
         "part of it will be cut off. The largest scale that fits is 1x."},
        {4, {}, ""}, // no screen known: nothing to say
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleDoesNotFitMessage(c.factor, c.area), QString::fromLatin1(c.message))
            << c.factor << "x on " << c.area.width() << "x" << c.area.height();
}

// The start of a run, as the program makes it: the factor before the
// application object, then with the screen known. The stored setting is
// read, never written, whatever the run uses.
TEST(DisplayScale, StartingAFactorLeavesTheSettingAsItWas) {
    struct Case {
        const char* what;
        int option;       // --scale, 0 for none
        const char* kept; // display/scale as stored; nullptr for none
        QSize screen;     // available, at 1x
        // With no valid choice this is 1 for the time being, because no screen can be asked yet.
        ScaleInUse first; // before the application object
        // Differs from first only when the source is FitScreen; a factor from the option or the
        // setting passes through unchanged.
        ScaleInUse run;
    };
    const QSize large(2560, 1400);
    const Case cases[] = {
        {"--scale over the setting",
         3,
         "1",
         large,
         {3, ScaleSource::CommandLine},
         {3, ScaleSource::CommandLine}},
        {"--scale, no setting",
         2,
         nullptr,
         large,
         {2, ScaleSource::CommandLine},
         {2, ScaleSource::CommandLine}},
        {"--scale 1 where 2x fits",
         1,
         "2",
         large,
         {1, ScaleSource::CommandLine},
         {1, ScaleSource::CommandLine}},
        {"the setting", 0, "3", large, {3, ScaleSource::Setting}, {3, ScaleSource::Setting}},
        {"no choice: the screen",
         0,
         nullptr,
         large,
         {1, ScaleSource::FitScreen},
         {2, ScaleSource::FitScreen}},
        {"no choice, a small screen",
         0,
         nullptr,
         {1920, 1040},
         {1, ScaleSource::FitScreen},
         {1, ScaleSource::FitScreen}},
        {"a setting out of range",
         0,
         "7",
         large,
         {1, ScaleSource::FitScreen},
         {2, ScaleSource::FitScreen}},
    };
    for (const Case& c : cases) {
        // A new directory for each row keeps a setting stored by one case from reaching the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        {
            // The inner scope matters: QSettings writes its pending changes when destroyed, so it
            // has to end before the file is read back.
            QSettings store(path, QSettings::IniFormat);
            // An unrelated value makes sure the file exists in the rows that store no scale;
            // otherwise opening it below would fail.
            store.setValue(QStringLiteral("audio/music"), true);
            if (c.kept)
                store.setValue(QStringLiteral("display/scale"), QString::fromLatin1(c.kept));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closed so that the same QFile can be opened again after the run; open() fails on a file
        // that is already open.
        file.close();

        ScaleInUse first;
        ScaleInUse run;
        {
            // Scoped for the same reason as above: a write made by either call would be flushed to
            // disk here and show up in the byte comparison.
            QSettings store(path, QSettings::IniFormat);
            first = StartingScale(c.option, store);
            run = ScaleForScreen(first, [&c] { return c.screen; });
        }
        EXPECT_EQ(first.Factor, c.first.Factor) << c.what;
        EXPECT_EQ(first.Source, c.first.Source) << c.what;
        EXPECT_EQ(run.Factor, c.run.Factor) << c.what;
        EXPECT_EQ(run.Source, c.run.Source) << c.what;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), before.toStdString()) << c.what;
        QSettings store(path, QSettings::IniFormat);
        // A missing key reads as an empty string, so this also proves that no scale was added
        // where none was stored.
        EXPECT_EQ(store.value(QStringLiteral("display/scale")).toString().toStdString(),
                  c.kept ? c.kept : "")
            << c.what;
    }
}

// A chosen factor that is too large is kept, with a word to the player that
// names the factor that fits; fitting the screen has nothing to say.
TEST(DisplayScale, AChosenFactorTooLargeForTheScreenIsTold) {
    struct Case {
        const char* what;
        ScaleInUse scale;
        QSize area;
        const char* fits; // the factor the box names; nullptr: no box
    };
    const QSize wide(2560, 1440);
    // On 1366 x 728, 2x needs 1344 x 1066 and is too tall, so the box names 1x. The 640 x 480 row
    // is too small even for 672 x 533 but stays silent, since the player chose nothing.
    const Case cases[] = {
        {"--scale 3", {3, ScaleSource::CommandLine}, wide, "2x"},
        {"--scale 4", {4, ScaleSource::CommandLine}, wide, "2x"},
        {"the setting 2 on a small screen", {2, ScaleSource::Setting}, {1366, 728}, "1x"},
        {"--scale 2 that fits", {2, ScaleSource::CommandLine}, wide, nullptr},
        {"fit the screen, not even 1x fits", {1, ScaleSource::FitScreen}, {640, 480}, nullptr},
        {"no screen known", {4, ScaleSource::CommandLine}, {}, nullptr},
    };
    for (const Case& c : cases) {
        tolvar::testing::TestPrompter prompter;
        // The return value tells whether a box was shown, and is checked against the boxes the
        // prompter recorded.
        EXPECT_EQ(WarnOfScaleTooLarge(c.scale, c.area, prompter), c.fits != nullptr) << c.what;
        if (!c.fits) {
            EXPECT_TRUE(prompter.boxes.isEmpty()) << c.what;
            continue;
        }
        // Must be an ASSERT, as boxes[0] is read next.
        ASSERT_EQ(prompter.boxes.size(), 1) << c.what;
        const QString text = prompter.boxes[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("At %1x ").arg(c.scale.Factor))) << c.what;
        EXPECT_TRUE(text.contains(QStringLiteral("cut off"))) << c.what;
        EXPECT_TRUE(text.endsWith(
            QStringLiteral("The largest scale that fits is %1.").arg(QString::fromLatin1(c.fits))))
            << text.toStdString();
        EXPECT_EQ(prompter.boxes[0].title, "Tolvar 4");
        EXPECT_FALSE(prompter.boxes[0].question);
    }
}

// The World base is built before the members, so its state, view and the rest are ready for Game.
// The window reference must stay below game, because members are initialized in declaration order.
struct ScaledRig : World {
    Game game{state, view, clock, senders, log};
    GameWindow& w = game.window();

    ScaledRig() {
        state.GameRunning = true;
        w.show();
        w.activateWindow();
        // Waits until the window is really on screen, so windowHandle() and grab() have a native
        // window to work with. EXPECT is used because ASSERT returns from the function and can't
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
};

TEST(ScaledWindow, GameWindowSizeInDevicePixels) {
    const int f = ProcessScale();
    ScaledRig rig;
    EXPECT_EQ(rig.w.windowHandle()->devicePixelRatio(), f);
    // Every layout stays in 1x coordinates; the screen shows f times as many pixels.
    EXPECT_EQ(rig.w.size(), QSize(672, 533));
    // A grab is measured in device pixels: at 2x the 672 x 533 window gives 1344 x 1066.
    EXPECT_EQ(rig.w.grab().size(), QSize(672 * f, 533 * f));
    EXPECT_EQ(rig.w.picScreen->geometry(), QRect(8, 8, 512, 384));
    rig.game.SetEditorPanelWidth(true);
    EXPECT_EQ(rig.w.grab().size(), QSize(945 * f, 533 * f));
    rig.game.SetEditorPanelWidth(false);
    EXPECT_EQ(rig.w.grab().size(), QSize(672 * f, 533 * f));
}

// The point is (106, 65), and whole division by 32 gives column 3, row 2. If positions were taken
// in device pixels, 2x would turn it into (212, 130), which is column 6, row 4.
TEST(ScaledWindow, AMapClickSelectsTheSameTileAsAt1x) {
    ScaledRig rig;
    // Column 3, row 2, one pixel inside its top edge: the same point of the
    // window at every factor.
    const QPoint point(3 * 32 + 10, 2 * 32 + 1);
    QTest::mouseMove(rig.w.picScreen, point);
    QTest::mouseClick(rig.w.picScreen, Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(rig.view.CursorTileX, 3);
    EXPECT_EQ(rig.view.CursorTileY, 2);
    EXPECT_EQ(rig.sink.packets, QList<QByteArray>{"56" S "3" S "2" E});
}

TEST(ScaledWindow, AGoldenFrameIsThe1xFrameEnlargedPixelForPixel) {
    const int f = ProcessScale();
    const QImage golden(
        QStringLiteral(TOLVAR_TEST_SOURCE_DIR "/tests/render/golden/walk_attack.png"));
    ASSERT_FALSE(golden.isNull());
    // Both images are brought to RGB32 so that pixel() compares colours without differences in
    // format or alpha.
    const QImage frame = golden.convertToFormat(QImage::Format_RGB32);
    ScaledRig rig;
    rig.w.picScreen->ShowFrame(frame);
    const QImage shown = rig.w.picScreen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Equal sizes are required before the loop, which reads both images at the same coordinates.
    ASSERT_EQ(shown.size(), frame.size() * f);
    // FastTransformation copies the nearest pixel, so each source pixel becomes an f x f block.
    // Smooth scaling would blend neighbours and hide what is being tested.
    const QImage enlarged =
        frame.scaled(frame.size() * f, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // ASSERT stops at the first differing pixel, which keeps a bad frame from reporting a failure
    // for each one.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), enlarged.pixel(x, y))
                << x << "," << y << " at " << f << "x";
}

} // namespace
} // namespace tolvar::test

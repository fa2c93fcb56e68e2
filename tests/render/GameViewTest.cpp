/*
 * Checks GameView from the outside: frames go in through ShowFrame, and the result is read back
 * from a grab of the widget, from Frame() or from its mouse signals. The widget tests call
 * EnsureApp first, because Qt allows no widget before the application object exists. The
 * enlargement rule is tested as plain arithmetic first and then on real pixels at a device pixel
 * ratio of two or more.
 */
#include "RenderFixture.h"

#include "render/GameView.h"

#include <QSignalSpy>
#include <QTest>

namespace tolvar::test {
namespace {

TEST(GameViewTest, IsTheFixedSizeViewNamedPicScreen) {
    EnsureApp();
    GameView view;
    EXPECT_EQ(view.objectName(), QStringLiteral("picScreen"));
    EXPECT_EQ(view.size(), QSize(512, 384));
    // Without mouse tracking Qt delivers moves only while a button is held.
    EXPECT_TRUE(view.hasMouseTracking());
}

TEST(GameViewTest, ShowsTheFrameUnscaled) {
    EnsureApp();
    GameView view;
    QImage frame(512, 384, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    // Yellow on every second pixel of row 100 makes neighbours differ, so smoothing or a shift by
    // one pixel would change the grab.
    for (int x = 0; x < 512; x += 2)
        frame.setPixel(x, 100, qRgb(255, 255, 0));
    view.ShowFrame(frame);
    view.show();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, frame);
}

TEST(GameViewTest, KeepsItsFrameWhenTheBackBufferIsDrawnAgain) {
    EnsureApp();
    GameView view;
    QImage backBuffer(512, 384, QImage::Format_RGB32);
    backBuffer.fill(Qt::red);
    view.ShowFrame(backBuffer);
    // This stands for the caller drawing its next frame into the same image; the view must still
    // answer red.
    backBuffer.fill(Qt::blue);
    EXPECT_EQ(view.Frame().pixel(0, 0), qRgb(255, 0, 0));
}

TEST(GameViewTest, ReportsMouseInViewPixels) {
    EnsureApp();
    GameView view;
    view.show();
    QSignalSpy moves(&view, &GameView::MouseMovedTo);
    QSignalSpy presses(&view, &GameView::MousePressed);
    QTest::mouseMove(&view, QPoint(100, 70));
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(330, 200));
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last().at(0).toPoint(), QPoint(100, 70));
    // A click is a press and a release, and just the press may count here.
    ASSERT_EQ(presses.size(), 1);
    EXPECT_EQ(presses[0].at(0).toPoint(), QPoint(330, 200));
    EXPECT_EQ(presses[0].at(1).value<Qt::MouseButton>(), Qt::RightButton);
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

// Pixel art is enlarged only by whole numbers, so every frame pixel becomes
// the same square of screen pixels.
TEST(GameViewScale, WholeNumbersFromTwoOn) {
    const std::pair<double, int> cases[] = {{1.0, 1}, {1.25, 1}, {1.5, 1}, {1.99, 1},
                                            {2.0, 2}, {2.5, 2},  {3.0, 3}, {4.75, 4}};
    for (const auto& [ratio, scale] : cases)
        EXPECT_EQ(GameView::WholeNumberScale(ratio), scale) << ratio;
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

// Registered a second time with QT_SCALE_FACTOR=2 (see CMakeLists.txt).
TEST(GameViewHighDensity, EnlargesByWholeNumbersWithoutSmoothing) {
    EnsureApp();
    GameView view;
    view.show();
    const double ratio = view.devicePixelRatioF();
    if (ratio < 2.0)
        GTEST_SKIP() << "device pixel ratio " << ratio << "; run with QT_SCALE_FACTOR=2";
    const int k = GameView::WholeNumberScale(ratio);
    QImage frame(512, 384, QImage::Format_RGB32);
    // In a checkerboard each pixel differs from its direct neighbours, so blending would show as
    // grey.
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x)
            frame.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    view.ShowFrame(frame);
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // At ratio 2.5 the grab is 1280 pixels wide while the frame enlarged by k = 2 takes 1024,
    // hence at least and not equal.
    ASSERT_GE(shown.width(), 512 * k);
    for (int y = 0; y < 384 * k; ++y)
        for (int x = 0; x < 512 * k; ++x)
            ASSERT_EQ(shown.pixel(x, y), frame.pixel(x / k, y / k)) << x << "," << y;
    // The frame fills the view, so view positions are frame pixels.
    if (ratio == k) {
        EXPECT_EQ(view.ToViewPixels(QPointF(100, 50)), QPoint(100, 50));
    }
}

} // namespace
} // namespace tolvar::test

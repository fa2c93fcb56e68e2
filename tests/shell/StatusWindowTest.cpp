#include "shell/StatusWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tolvar::testing {
namespace {

TEST(StatusWindow, LooksAsDesigned) {
    StatusWindow w(QStringLiteral("/nonexistent"));
    w.ShowWindow();
    EXPECT_EQ(w.objectName(), "frmSendGetData");
    EXPECT_EQ(w.windowTitle(), "Tolvar 4 (esc to cancel)");
    EXPECT_EQ(w.lblStatus->objectName(), "lblStatus");
    EXPECT_EQ(w.lblStatus->palette().color(QPalette::WindowText), QColor(192, 192, 255));
    EXPECT_EQ(w.lblStatus->font().pointSize(), 9);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(64, 64, 64));
    EXPECT_FALSE(w.HasPicture()); // a missing picture leaves the plain background
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // The text fills the window inside a margin of 16 by 12.
    EXPECT_EQ(w.lblStatus->geometry(),
              QRect(16, 12, StatusWindow::WIDTH - 32, StatusWindow::HEIGHT - 24));
}

// The picture's top-left colour is its key: wherever it appears the
// window's own grey shows, and the window takes the picture's size.
TEST(StatusWindow, ThePicturesKeyColourShowsTheWindowBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("gfx/interface"));
    // A 24-bit bitmap of 3 by 2, rows bottom-up: bottom row red, key, red;
    // top row key, red, red (the key is magenta).
    const QByteArray bmp = QByteArray::fromHex("424d4e000000000000003600000028000000"
                                               "030000000200000001001800000000001800"
                                               "0000130b0000130b00000000000000000000"
                                               "0000ffff00ff0000ff000000"
                                               "ff00ff0000ff0000ff000000");
    QFile file(dir.filePath("gfx/interface/status.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bmp);
    file.close();

    StatusWindow w(dir.path());
    w.ShowWindow();
    ASSERT_TRUE(w.HasPicture());
    EXPECT_EQ(w.size(), QSize(3, 2));
    const QImage shown = w.grab().toImage();
    const QColor grey(64, 64, 64), red(255, 0, 0);
    EXPECT_EQ(shown.pixelColor(0, 0), grey);
    EXPECT_EQ(shown.pixelColor(1, 0), red);
    EXPECT_EQ(shown.pixelColor(2, 0), red);
    EXPECT_EQ(shown.pixelColor(0, 1), red);
    EXPECT_EQ(shown.pixelColor(1, 1), grey);
    EXPECT_EQ(shown.pixelColor(2, 1), red);
}

TEST(StatusWindow, ShowStatusSetsTheTextAndYieldsOnce) {
    StatusWindow w(QStringLiteral("/nonexistent"));
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    w.ShowStatus("Loading...");
    EXPECT_EQ(w.StatusText(), "Loading...");
    EXPECT_TRUE(ran);
    EXPECT_FALSE(w.isVisible()); // showing is the caller's business
}

TEST(StatusWindow, EscAndTheCloseBoxCancelButNeverClose) {
    StatusWindow w(QStringLiteral("/nonexistent"));
    int cancels = 0;
    w.onCancel = [&] { ++cancels; };
    w.ShowWindow();
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_EQ(cancels, 0);
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(w.lblStatus, Qt::Key_Escape); // key preview: whatever has the focus
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(w.isVisible()); // hiding is onCancel's business
    w.close();                  // the user's close box
    EXPECT_EQ(cancels, 3);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.IsLoaded());
    w.Unload(); // by code: proceeds
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.IsLoaded());
}

} // namespace
} // namespace tolvar::testing

#include "shell/StatusWindow.h"

#include <QLabel>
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

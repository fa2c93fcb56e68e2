#include "shell/DisplayScale.h"
#include "shell/GameStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

// The factor this process runs at: TOLVAR_TEST_SCALE, set by the test's
// registration; 1 without it.
int ProcessScale() {
    const int factor = qEnvironmentVariableIntValue("TOLVAR_TEST_SCALE");
    return factor >= 1 ? factor : 1;
}

// As the client starts: the factor before the application object exists,
// then the look over the generated art.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvar::ApplyScale(ProcessScale());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tolvar::ApplyGameStyle(QStringLiteral(TOLVAR_TEST_PROGRAM_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

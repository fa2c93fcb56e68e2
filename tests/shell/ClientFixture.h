#pragma once

#include "TestPrompter.h"
#include "support/ScriptedPeer.h"

#include "shell/Client.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class QWidget;

namespace tolvar::testing {

// A whole client against a scripted peer: real windows on the offscreen
// platform, message boxes answered by a TestPrompter, settings in a file of
// the test's own, the process exit recorded instead of carried out.
class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the client; options start from the defaults with the peer's port.
    void MakeClient();
    void StartClient();

    // A real mouse click on a clickable label or any widget.
    static void Click(QWidget* widget);
    static void Type(QWidget* box, const QString& text);

    // The top-level windows now visible, by object name.
    QStringList VisibleWindows() const;

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    TestPrompter prompter;
    ScriptedPeer peer;
    ClientOptions options;
    std::unique_ptr<Client> client;
    int exitCalls = 0;
    // The status the process would have ended with; -1 before.
    int exitCode = -1;
    // The status text and visible windows when the process would have ended.
    QString statusAtExit;
};

} // namespace tolvar::testing

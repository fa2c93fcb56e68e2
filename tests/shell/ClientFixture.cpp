/*
 * Sets up settings, directories and the peer's port for each test, then builds a client on them
 * when asked, with an exit callback that records the call and the status text.
 */
#include "ClientFixture.h"

#include "shell/StatusWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace tolvar::testing {

void ClientFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    settings = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                           QSettings::IniFormat);
    options.ServerHost = QStringLiteral("127.0.0.1");
    options.ServerPort = peer.port();
    options.DataDir = dir.filePath(QStringLiteral("data"));
    options.CacheDir = dir.filePath(QStringLiteral("cache"));
}

void ClientFixture::TearDown() {
    // The client goes first because it was built on the settings object.
    client.reset();
    settings.reset();
}

void ClientFixture::MakeClient() {
    // The callback reads `client`, which is assigned once the constructor has returned.
    client = std::make_unique<Client>(options, prompter, *settings, [this](int code) {
        ++exitCalls;
        exitCode = code;
        statusAtExit = client->statusWindow().StatusText();
    });
}

void ClientFixture::StartClient() {
    // Tests can change options or settings before this, or reset the client to get a new one.
    if (!client)
        MakeClient();
    client->StartClient();
}

void ClientFixture::Click(QWidget* widget) {
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString() << " is not visible";
    QTest::mouseClick(widget, Qt::LeftButton);
}

void ClientFixture::Type(QWidget* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->clear();
    QTest::keyClicks(box, text);
}

QStringList ClientFixture::VisibleWindows() const {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->objectName().isEmpty())
            names << w->objectName();
    // Sorted because Qt promises no order for top-level widgets.
    names.sort();
    return names;
}

} // namespace tolvar::testing

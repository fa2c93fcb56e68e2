#pragma once

#include "WireTap.h"
#include "support/EventWait.h"
#include "support/ScriptedClient.h"
#include "support/ServerProcess.h"

#include "shell/ClickLabel.h"
#include "shell/ClientFixture.h"
#include "shell/MenuScreens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace tolvar::testing {

// The real client against the real tolvar-server, started on a data folder of
// the test's own; with a WireTap between them when the test reads the wire.
class RealServerFixture : public ClientFixture {
protected:
    explicit RealServerFixture(bool tapped = true) : tapped_(tapped) {}

    void SetUp() override {
        ClientFixture::SetUp();
        const QString programDir = QStringLiteral(TOLVAR_TEST_PROGRAM_DIR);
        dataDir = dir.filePath(QStringLiteral("server-data"));
        QString error;
        server.SetConfig(STILL_NPCS_CONFIG);
        const QStringList args = database.isEmpty()
                                     ? QStringList()
                                     : QStringList{QStringLiteral("--database"), database};
        ASSERT_TRUE(server.Start(dataDir, programDir, &error, args)) << error.toStdString();
        if (tapped_) {
            tap = std::make_unique<WireTap>(server.port());
            options.ServerPort = tap->port();
        } else {
            options.ServerPort = server.port();
        }
        options.DataDir = programDir;
    }

    void TearDown() override {
        ClientFixture::TearDown();
        tap.reset();
        server.Stop();
        EXPECT_TRUE(server.StoppedCleanly());
        if (HasFailure())
            std::fprintf(stderr, "--- tolvar-server log ---\n%s\n", qPrintable(server.Log()));
    }

    // An account (password "secret") with a first-class character in slot 1,
    // made on a plain socket; `list` gets the character list that followed.
    void MakeAccount(ScriptedClient& p, const QByteArray& account, const QByteArray& character,
                     QByteArray* list = nullptr) {
        ASSERT_TRUE(p.isConnected());
        p.send("2\x01" + account + "\x01secret\x02");
        ASSERT_EQ(p.nextOf(1, nullptr, SERVER_ANSWER_MS),
                  QByteArray("1\x01"
                             "Your account has been created. You can log in now."));
        p.send("4\x01" + account +
               "\x01secret\x01"
               "4\x01"
               "0\x01"
               "0\x02");
        ASSERT_TRUE(p.nextOf(2, nullptr, SERVER_ANSWER_MS));
        p.send("5\x01" + character +
               "\x01"
               "0\x01"
               "1\x01"
               "1\x02");
        const std::optional<QByteArray> answer =
            p.nextMatching([&](const QByteArray& l) { return l.startsWith("2\x01" + character); },
                           SERVER_ANSWER_MS);
        ASSERT_TRUE(answer);
        if (list)
            *list = *answer;
    }

    // Starts the client and logs in through its menus as `account`
    // (password "secret"), up to the character list.
    void LogInThroughTheMenus(const QString& account) {
        StartClient();
        const MenuWindows& w = client->windows();
        Click(w.mainMenu->lblLogin);
        Type(w.login->txtName, account);
        Type(w.login->txtPassword, QStringLiteral("secret"));
        Click(w.login->lblConnect);
        ASSERT_TRUE(tolvar::test::waitUntil([&] { return w.chars->isVisible(); }, 20000));
    }

    ServerProcess server;
    std::unique_ptr<WireTap> tap;
    QString dataDir;
    QString database; // --database; empty: SQLite in the data folder

private:
    bool tapped_;
};

} // namespace tolvar::testing

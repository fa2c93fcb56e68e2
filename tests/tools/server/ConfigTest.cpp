// The operator's side: the configuration file, --print-config, the log file
// and the signals of a service manager.

#include "app/ServerConfig.h"
#include "support/ScriptedClient.h"
#include "support/ServerProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

void ensureCoreApplication();

namespace {

using namespace tolvar::server;

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

TEST(ServerConfig, ReadsEverySettingAndKeepsDefaultsForBadValues) {
    ensureCoreApplication();
    QTemporaryDir dir;
    const QString path = write(dir, "tolvar.ini",
                               "[server]\n"
                               "listen = 0.0.0.0:7000\n"
                               "data = /srv/tolvar\n"
                               "database = postgresql://tolvar:s3cret@db.example:5433/game\n"
                               "password_rounds = 700000\n"
                               "[limits]\n"
                               "connections_per_address = 4\n"
                               "login_timeout_ms = 5000\n"
                               "chat_per_second = 0.5\n"
                               "database_lock_wait_ms = 200\n"
                               "digest_queue = -3\n"
                               "max_connections = lots\n"
                               "[log]\n"
                               "level = warning\n"
                               "file = /var/log/tolvar/server.log\n"
                               "chat_words = yes\n"
                               "[rules]\n"
                               "anything = 1\n"
                               "missPercent = 15\n"
                               "maxLevel = 0\n"
                               "[server]\n"
                               "colour = blue\n");
    ServerConfig c;
    QStringList notes;
    QString error;
    ASSERT_TRUE(loadServerConfig(path, &c, &notes, &error)) << error.toStdString();
    EXPECT_EQ(c.options.host, QHostAddress(QStringLiteral("0.0.0.0")));
    EXPECT_EQ(c.options.port, 7000);
    EXPECT_EQ(c.options.dataDir, QStringLiteral("/srv/tolvar"));
    EXPECT_TRUE(c.options.database.isPostgres());
    EXPECT_EQ(c.options.database.text(),
              QStringLiteral("postgresql://tolvar:***@db.example:5433/game"));
    EXPECT_EQ(c.options.passwordIterations, 700000);
    EXPECT_EQ(c.options.limits.connectionsPerAddress, 4);
    EXPECT_EQ(c.options.limits.loginTimeoutMs, 5000);
    EXPECT_EQ(c.options.limits.chatPerSecond, 0.5);
    EXPECT_EQ(c.options.limits.databaseLockWaitMs, 200);
    EXPECT_EQ(c.options.limits.digestQueue, 256);
    EXPECT_EQ(c.options.limits.maxConnections, 150);
    EXPECT_EQ(c.logLevel, QStringLiteral("warning"));
    EXPECT_EQ(c.logFile, QStringLiteral("/var/log/tolvar/server.log"));
    EXPECT_TRUE(c.options.logChat);
    EXPECT_EQ(c.rules.missPercent, 15);
    EXPECT_EQ(c.rules.maxLevel, 50);
    EXPECT_EQ(notes, QStringList({
                         "limits/max_connections: \"lots\" is not a valid value; keeping 150",
                         "limits/digest_queue: \"-3\" is not a valid value; keeping 256",
                         "rules/maxLevel: \"0\" is not a whole number from 1 to 255; keeping 50",
                         "rules/anything: no such rule; ignored",
                         "server/colour: not a setting of this server; ignored",
                     }));

    // A database URL that does not parse is not repeated: it may hold a password.
    {
        ServerConfig d;
        notes.clear();
        ASSERT_TRUE(loadServerConfig(
            write(dir, "bad.ini", "[server]\ndatabase = mysql://root:hunter2@db/game\n"), &d,
            &notes, &error));
        EXPECT_FALSE(d.options.database.isPostgres());
        EXPECT_EQ(notes, QStringList{"server/database: \"...\" is not a valid value; keeping "
                                     "sqlite"});
    }
    for (const char* bad : {"listen = nowhere\n", "listen = 1.2.3.4:99999\n"}) {
        ServerConfig d;
        notes.clear();
        ASSERT_TRUE(loadServerConfig(write(dir, "bad.ini", QByteArray("[server]\n") + bad), &d,
                                     &notes, &error));
        EXPECT_EQ(d.options.port, DEFAULT_PORT);
        EXPECT_EQ(notes.size(), 1) << bad;
    }
    EXPECT_FALSE(loadServerConfig(dir.filePath("missing.ini"), &c, &notes, &error));
}

TEST(ServerConfig, PrintConfigShowsTheEffectiveValues) {
    ensureCoreApplication();
    QTemporaryDir dir;
    const QString path = write(dir, "tolvar.ini",
                               "[limits]\n"
                               "login_timeout_ms = 10000\n"
                               "[log]\n"
                               "level = debug\n"
                               "[rules]\n"
                               "missPercent = 15\n");
    QProcess p;
    p.start(tolvar::testing::ServerProcess::ProgramPath(),
            {"--config", path, "--print-config", "--data", "/srv/x", "--assets",
             "/usr/share/tolvar", "--listen", "127.0.0.1:9500"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    const qsizetype rules = printed.indexOf(QStringLiteral("\n[rules]\n"));
    ASSERT_GT(rules, 0) << printed.toStdString();
    EXPECT_TRUE(printed.mid(rules).contains(QStringLiteral("\nmissPercent = 15\n")));
    EXPECT_TRUE(printed.mid(rules).contains(QStringLiteral("\nmaxLevel = 50\n")));
    EXPECT_EQ(printed.left(rules), QStringLiteral("[server]\n"
                                                  "listen = 127.0.0.1:9500\n"
                                                  "plain = true\n"
                                                  "tls_port = 9410\n"
                                                  "tls_certificate = \n"
                                                  "tls_key = \n"
                                                  "data = /srv/x\n"
                                                  "assets = /usr/share/tolvar\n"
                                                  "database = sqlite\n"
                                                  "password_rounds = 600000\n"
                                                  "door_open_ms = 10000\n"
                                                  "\n"
                                                  "[limits]\n"
                                                  "max_connections = 150\n"
                                                  "connections_per_address = 10\n"
                                                  "login_attempts_per_minute = 30\n"
                                                  "login_timeout_ms = 10000\n"
                                                  "digest_threads = 0\n"
                                                  "digest_queue = 256\n"
                                                  "requests_per_second = 30\n"
                                                  "request_burst = 60\n"
                                                  "chat_per_second = 2\n"
                                                  "chat_burst = 8\n"
                                                  "flood_kick_after = 60\n"
                                                  "output_flush_ms = 20\n"
                                                  "database_lock_wait_ms = 50\n"
                                                  "database_statement_ms = 2000\n"
                                                  "account_failures_before_lock = 5\n"
                                                  "account_lock_ms = 30000\n"
                                                  "account_lock_max_ms = 900000\n"
                                                  "\n"
                                                  "[log]\n"
                                                  "level = debug\n"
                                                  "file = \n"
                                                  "chat_words = false\n"));
    // The database's password never shows.
    QProcess withPassword;
    withPassword.start(tolvar::testing::ServerProcess::ProgramPath(),
                       {"--print-config", "--database",
                        "postgresql://tolvar:s3cret@%2Frun%2Fpostgresql:5433/game"});
    ASSERT_TRUE(withPassword.waitForFinished(10000));
    const QString shown = QString::fromUtf8(withPassword.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(
        QStringLiteral("\ndatabase = postgresql://tolvar:***@%2Frun%2Fpostgresql:5433/game\n")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("s3cret")));
    QProcess badUrl;
    badUrl.start(tolvar::testing::ServerProcess::ProgramPath(),
                 {"--print-config", "--database", "postgresql://db"});
    ASSERT_TRUE(badUrl.waitForFinished(10000));
    EXPECT_EQ(badUrl.exitCode(), 2);

    QProcess missing;
    missing.start(tolvar::testing::ServerProcess::ProgramPath(),
                  {"--config", dir.filePath("nothing.ini")});
    ASSERT_TRUE(missing.waitForFinished(10000));
    EXPECT_EQ(missing.exitCode(), 2);
}

// A log rotation moves the file away and sends SIGHUP; later lines go to a
// new file of the old name.
TEST(ServerConfig, HangUpReopensTheLogFile) {
    ensureCoreApplication();
    QTemporaryDir dir;
    const quint16 port = tolvar::testing::FreeLoopbackPort();
    const QString log = dir.filePath("server.log");
    const QString path = write(dir, "tolvar.ini",
                               "[server]\nlisten = 127.0.0.1:" + QByteArray::number(port) +
                                   "\ntls_port = 0\n[log]\nfile = " + log.toUtf8() + "\n");
    QProcess server;
    server.start(
        tolvar::testing::ServerProcess::ProgramPath(),
        {"--config", path, "--data", dir.filePath("data"), "--assets", dir.filePath("none")});
    ASSERT_TRUE(server.waitForStarted());
    std::unique_ptr<ScriptedClient> c =
        connectWhenListening(port, 20000, [&] { return server.state() != QProcess::Running; });
    ASSERT_TRUE(c) << server.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::rename(log, log + ".1"));
    ::kill(pid_t(server.processId()), SIGHUP);
    c->send("2\x01"
            "alice\x01secret\x02");
    EXPECT_EQ(c->next(10000),
              QByteArray("1\x01Your account has been created. You can log in now."));
    ::kill(pid_t(server.processId()), SIGTERM);
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 0);
    QFile old(log + ".1");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().contains("listening on 127.0.0.1:" + QByteArray::number(port)));
    QFile fresh(log);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    const QByteArray after = fresh.readAll();
    EXPECT_TRUE(after.contains("log reopened")) << after.toStdString();
    EXPECT_TRUE(after.contains("created account alice")) << after.toStdString();
    EXPECT_TRUE(after.contains("saved 0 players; stopped")) << after.toStdString();
}

} // namespace

// The real server killed with SIGKILL in the middle of many saves: every
// save it had reported loses nothing, and the database opens cleanly
// afterwards, on both back-ends.

#include "BackendFixture.h"
#include "storage/CharacterStore.h"
#include "storage/Database.h"
#include "support/EventWait.h"
#include "support/ScriptedClient.h"
#include "support/ServerProcess.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <csignal>

void ensureCoreApplication();

using namespace tolvar::server;

namespace kill_test {

// A player that reads every packet the server sends and remembers the
// highest sprite it was told its own character has.
struct Player {
    QString name;
    std::unique_ptr<ScriptedClient> client;
    int sprite = 0; // the highest reported
    int sent = 0;   // the highest asked for

    void note(const QByteArray& packet) {
        // Player data: 14, index, name, sprite, ...
        const QByteArrayList fields = fieldsOf(packet);
        if (fields.size() > 3 && fields[0] == "14" && fields[2] == name.toLatin1())
            sprite = std::max(sprite, fields[3].toInt());
    }
    // Notes every packet that has arrived, without waiting.
    void pump() {
        while (const std::optional<QByteArray> packet = client->next(0))
            note(*packet);
    }
    // Reads, noting each packet, until one starts with prefix.
    bool waitFor(const QByteArray& prefix) {
        return client
            ->nextMatching(
                [&](const QByteArray& packet) {
                    note(packet);
                    return packet.startsWith(prefix);
                },
                20000)
            .has_value();
    }
    // Keeps `window` sprite changes on their way, each one a save.
    void keepSaving(int window) {
        QByteArray more;
        while (sent < sprite + window)
            more += "23\x01" + QByteArray::number(++sent) + "\x02";
        if (!more.isEmpty())
            client->send(more);
    }
    void send(const QByteArray& raw) { client->send(raw); }
};

class KilledServer : public ::testing::TestWithParam<StorageBackend> {
protected:
    void SetUp() override {
        ensureCoreApplication();
        REQUIRE_BACKEND(db);
        port = tolvar::testing::FreeLoopbackPort();
        ASSERT_NE(port, 0);
        // Fast digests, and no pace limit: the players send as fast as they can.
        config = db.dataDir() + QStringLiteral("/server.ini");
        QFile ini(config);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[server]\npassword_rounds = 1000\n"
                  "[limits]\nrequests_per_second = 100000\nrequest_burst = 100000\n"
                  "flood_kick_after = 1000000\nlogin_attempts_per_minute = 100000\noutput_flush_ms "
                  "= 0\n");
    }
    void TearDown() override {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
        }
    }

    QStringList where() const {
        return {QStringLiteral("--database"), db.url().text(true), QStringLiteral("--data"),
                db.dataDir() + QStringLiteral("/data")};
    }
    void start() {
        server.start(tolvar::testing::ServerProcess::ProgramPath(),
                     where() + QStringList{QStringLiteral("--listen"),
                                           QStringLiteral("127.0.0.1:%1").arg(port),
                                           QStringLiteral("--tls-port"), QStringLiteral("0"),
                                           QStringLiteral("--assets"),
                                           db.dataDir() + QStringLiteral("/none"),
                                           QStringLiteral("--config"), config});
        ASSERT_TRUE(server.waitForStarted());
        if (!connectWhenListening(port, 20000, [&] { return server.state() != QProcess::Running; }))
            FAIL() << "the server does not listen:\n"
                   << server.readAllStandardError().toStdString();
    }
    void connect(Player& p) {
        p.client = std::make_unique<ScriptedClient>(port);
        ASSERT_TRUE(p.client->isConnected());
    }
    void logIn(Player& p, const QByteArray& account) {
        p.send("4\x01" + account + "\x01secret\x01" + "4\x01" + "0\x01" + "0\x02");
        ASSERT_TRUE(p.waitFor("2\x01")) << account.toStdString();
    }

    BackendDatabase db{GetParam()};
    QProcess server;
    quint16 port = 0;
    QString config;
};

TEST_P(KilledServer, LosesNoSaveItReported) {
    constexpr int players = 6;
    ASSERT_NO_FATAL_FAILURE(start());

    // Accounts and characters, then staff level 2 for /setsprite, which
    // saves the character and then tells every player its new sprite.
    for (int i = 0; i < players; ++i) {
        Player p;
        const QByteArray account = "keeper" + QByteArray::number(i);
        ASSERT_NO_FATAL_FAILURE(connect(p));
        p.send("2\x01" + account + "\x01secret\x02");
        ASSERT_TRUE(p.waitFor("1\x01Your account has been created"));
        ASSERT_NO_FATAL_FAILURE(logIn(p, account));
        p.send("5\x01Keep" + QByteArray::number(i) + "\x01" + "0\x01" + "1\x01" + "1\x02");
        ASSERT_TRUE(p.waitFor("2\x01Keep"));
        QProcess grant;
        grant.start(tolvar::testing::ServerProcess::ProgramPath(),
                    where() + QStringList{QStringLiteral("--grant"), QString::fromLatin1(account),
                                          QStringLiteral("2")});
        ASSERT_TRUE(grant.waitForFinished(20000));
        ASSERT_EQ(grant.exitCode(), 0) << grant.readAllStandardError().toStdString();
    }

    std::array<Player, players> in;
    for (int i = 0; i < players; ++i) {
        Player& p = in[i];
        p.name = QStringLiteral("Keep%1").arg(i);
        ASSERT_NO_FATAL_FAILURE(connect(p));
        ASSERT_NO_FATAL_FAILURE(logIn(p, "keeper" + QByteArray::number(i)));
        p.send("7\x01"
               "1\x02");
        ASSERT_TRUE(p.waitFor("22\x01"));
        p.send("27\x01y\x02");
        ASSERT_TRUE(p.waitFor("26"));
    }
    // Killed once a good many saves have been reported, long before the last.
    auto reported = [&] {
        int sum = 0;
        for (const Player& p : in)
            sum += p.sprite;
        return sum >= 600;
    };
    (void)tolvar::test::waitUntil(
        [&] {
            for (Player& p : in) {
                p.pump();
                p.keepSaving(20);
            }
            return reported() || server.state() != QProcess::Running;
        },
        120000);
    ASSERT_TRUE(reported()) << server.readAllStandardError().toStdString();
    ::kill(pid_t(server.processId()), SIGKILL);
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitStatus(), QProcess::CrashExit);
    // What was on its way before the kill counts as reported too.
    for (Player& p : in) {
        EXPECT_TRUE(p.client->waitClosed(10000)) << p.name.toStdString();
        p.pump();
    }

    const QString connection = QStringLiteral("kill-test");
    QString error;
    ASSERT_TRUE(openDatabase(db.url(), db.dataDir() + QStringLiteral("/data"), connection, &error))
        << error.toStdString();
    {
        QSqlDatabase sql = QSqlDatabase::database(connection);
        if (!db.url().isPostgres()) {
            QSqlQuery q(QStringLiteral("PRAGMA integrity_check"), sql);
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        }
        CharacterStore characters(connection);
        for (const Player& p : in) {
            const std::optional<CharacterRecord> c = characters.findByName(p.name);
            ASSERT_TRUE(c) << p.name.toStdString();
            EXPECT_GE(c->sprite, p.sprite) << p.name.toStdString() << " was told of a later save";
            EXPECT_LE(c->sprite, p.sent);
        }
    }
    closeDatabase(connection);

    // And the server itself starts again on it.
    ASSERT_NO_FATAL_FAILURE(start());
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 0) << server.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, KilledServer,
                         ::testing::Values(StorageBackend::Sqlite, StorageBackend::Postgres),
                         storageBackendName);

} // namespace kill_test

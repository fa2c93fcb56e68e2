// The real server under faults of its storage and of its own process: a
// crash right after an item changed hands, a database that restarts, goes
// away, is locked, fills its disk or cannot be written, and a server that
// is stopped and continued or told to shut down. Faults last a few seconds
// here; bench/tools/server/faults.sh runs the long versions.

#include "BackendFixture.h"
#include "FaultFixture.h"
#include "storage/Database.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

void ensureCoreApplication();

using namespace tolvar::server;

namespace storage_fault_test {

constexpr int GOLD_SLOT = 5; // of a new character's inventory: 50 gold
const QByteArray DATABASE_DOWN =
    "The server cannot reach its database right now. Please try again in a moment.";

QByteArray dropGold(int amount) {
    return "29\x01" + QByteArray::number(GOLD_SLOT) + "\x01" + QByteArray::number(amount) + "\x02";
}
const QByteArray PICK_UP = "28\x02";

// Waits until the server's log holds the text `times` times.
bool logShows(ServerChild& server, const QString& text, int ms, int times = 1) {
    return server.waitForLog(text, ms, times);
}

// The item number of gold: what a new character has 50 of.
int goldOf(const Holdings& h) {
    for (const auto& held : h.byCharacter)
        for (auto it = held.begin(); it != held.end(); ++it)
            if (it.value() == 50)
                return it.key();
    return 0;
}

// Every item the world holds now, none more than `before`.
void expectNoMoreThan(const Holdings& now, const Holdings& before) {
    ASSERT_TRUE(now.read) << now.error.toStdString();
    for (auto it = now.total.begin(); it != now.total.end(); ++it)
        EXPECT_LE(it.value(), before.total.value(it.key()))
            << "item " << it.key() << " is held more often than before";
}

class FaultTest : public ::testing::TestWithParam<StorageBackend> {
protected:
    void SetUp() override { ensureCoreApplication(); }
};

// A hands 50 gold to B over the floor; the server is killed at each step of
// it. Whatever the database holds afterwards, the world has no more gold
// (nor anything else) than before.
class HandOver : public FaultTest {};

TEST_P(HandOver, NoCrashLeavesMoreInTheWorldThanBefore) {
    enum Step { AfterDrop, AfterPickUp, AfterTakerLeft, AfterBothLeft };
    for (Step step : {AfterDrop, AfterPickUp, AfterTakerLeft, AfterBothLeft}) {
        SCOPED_TRACE(int(step));
        BackendDatabase db(GetParam());
        REQUIRE_BACKEND(db);
        const QString data = db.dataDir() + QStringLiteral("/data");
        ServerChild server(data, db.url().text(true));
        QString why;
        ASSERT_TRUE(server.start(&why)) << why.toStdString();
        Player a{"giver", "Giver"}, b{"taker", "Taker"};
        ASSERT_TRUE(a.join(server.port())) << a.lastAlert.toStdString();
        ASSERT_TRUE(b.join(server.port())) << b.lastAlert.toStdString();
        // Both stored with their starting things first: that is "before".
        a.leave();
        b.leave();
        ASSERT_TRUE(logShows(server, QStringLiteral("Taker left the game"), 5000));
        ASSERT_TRUE(logShows(server, QStringLiteral("Giver left the game"), 5000));
        ASSERT_TRUE(a.connect(server.port()) && a.logIn() && a.enter());
        ASSERT_TRUE(b.connect(server.port()) && b.logIn() && b.enter());
        const Holdings before = readHoldings(db.url(), data);
        ASSERT_TRUE(before.read) << before.error.toStdString();

        ASSERT_TRUE(a.sendAndSee(dropGold(50), "You drop 50"));
        if (step >= AfterPickUp) {
            ASSERT_TRUE(b.sendAndSee(PICK_UP, "You pick up 50"));
        }
        if (step >= AfterTakerLeft) {
            b.leave();
            ASSERT_TRUE(logShows(server, QStringLiteral("Taker left the game"), 5000, 2));
        }
        if (step >= AfterBothLeft) {
            a.leave();
            ASSERT_TRUE(logShows(server, QStringLiteral("Giver left the game"), 5000, 2));
        }
        server.signal(SIGKILL);
        EXPECT_FALSE(server.finish());

        const Holdings after = readHoldings(db.url(), data);
        std::printf("[ figure ] %s, killed at step %d: the world holds %lld gold, %lld before\n",
                    db.url().isPostgres() ? "PostgreSQL" : "SQLite", int(step),
                    (long long)after.total.value(goldOf(before)),
                    (long long)before.total.value(goldOf(before)));
        expectNoMoreThan(after, before);
        // And what was saved at a log-out is kept: the taker's 100 gold.
        if (step >= AfterTakerLeft) {
            EXPECT_EQ(after.byCharacter.value(QStringLiteral("Taker")).value(goldOf(before)), 100)
                << server.log().toStdString();
        }
    }
}

// The database locked by another for a while (a backup, a migration, an
// operator's statement) while players walk, drop gold and ask for their
// statistics: the answers do not wait on the lock, and every save made
// meanwhile is written once it goes.
class LockedDatabase : public FaultTest {};

TEST_P(LockedDatabase, PlayersAreAnsweredAndSavesWaitForTheLock) {
    const int lockSecs = faultSeconds("TOLVAR_FAULT_LOCK_SECS", 3);
    BackendDatabase db(GetParam());
    REQUIRE_BACKEND(db);
    const QString data = db.dataDir() + QStringLiteral("/data");
    ServerChild server(data, db.url().text(true), "[rules]\nsaveIntervalSecs = 5\n");
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    std::vector<Player> walkers(6);
    for (size_t i = 0; i < walkers.size(); ++i) {
        walkers[i].account = "walker" + QByteArray::number(int(i));
        walkers[i].character = "Walker" + QByteArray::number(int(i));
        ASSERT_TRUE(walkers[i].join(server.port())) << walkers[i].lastAlert.toStdString();
    }
    Player& saver = walkers[0];
    Player& prober = walkers[1];

    // The lock: SQLite's file held exclusively, or PostgreSQL's characters
    // table, from a connection of the test's own.
    const QString locker = QStringLiteral("fault-locker");
    const auto unlock = qScopeGuard([&locker] { closeDatabase(locker); });
    {
        QString error;
        ASSERT_TRUE(openDatabase(db.url(), data, locker, &error)) << error.toStdString();
        QSqlQuery q(QSqlDatabase::database(locker));
        if (db.url().isPostgres())
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")) &&
                        q.exec(QStringLiteral("LOCK TABLE characters IN ACCESS EXCLUSIVE MODE")))
                << q.lastError().text().toStdString();
        else
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")))
                << q.lastError().text().toStdString();
    }

    std::vector<qint64> replies;
    int dropped = 0;
    bool left = false;
    QElapsedTimer locked;
    locked.start();
    for (int step = 0; locked.elapsed() < qint64(lockSecs) * 1000; ++step) {
        for (size_t i = 2; i < walkers.size(); ++i)
            walkers[i].link->send("14\x01" + QByteArray::number((step + int(i)) % 4) +
                                  "\x01"
                                  "1\x02");
        // Every drop saves the dropper, into the lock; so does its log-out
        // halfway through.
        if (!left && locked.elapsed() > qint64(lockSecs) * 500) {
            saver.leave();
            left = true;
        } else if (!left && step % 4 == 0 && dropped < 15) { // the map holds 20
            saver.link->send(dropGold(1));
            saver.link->drain(0);
            ++dropped;
        }
        // An answer that does not come within 10 s counts as 10 s.
        QElapsedTimer asked;
        asked.start();
        const bool answered = prober.sendAndSee("24\x02", "Level ", 10000);
        replies.push_back(answered ? asked.elapsed() : 10000);
        for (size_t i = 2; i < walkers.size(); ++i)
            walkers[i].link->drain(0);
        QThread::msleep(40);
    }
    {
        QSqlQuery q(QSqlDatabase::database(locker));
        q.exec(QStringLiteral("ROLLBACK"));
    }

    std::sort(replies.begin(), replies.end());
    const qint64 p99 = replies[replies.size() * 99 / 100];
    std::printf("[ figure ] %s: reply p99 %lld ms, max %lld ms, %zu replies during a %d s lock\n",
                db.url().isPostgres() ? "PostgreSQL" : "SQLite", (long long)p99,
                (long long)replies.back(), replies.size(), lockSecs);
    EXPECT_LT(p99, 100);
    EXPECT_TRUE(server.log().contains(QStringLiteral("lock"))) << "the lock is not logged";

    // What the saver left with is in the database after a clean stop:
    // nothing made during the lock was lost.
    ASSERT_TRUE(logShows(server, QStringLiteral("Walker0 left the game"), 10000));
    ASSERT_TRUE(server.finish()) << server.log().toStdString();
    const Holdings after = readHoldings(db.url(), data);
    ASSERT_TRUE(after.read) << after.error.toStdString();
    EXPECT_EQ(after.byCharacter.value(QStringLiteral("Walker0")).value(goldOf(after)), 50 - dropped)
        << server.log().toStdString();
}

// Stopped (SIGSTOP) while its players walk, then continued: the steps that
// queued meanwhile are not a flood, so nobody is warned or kicked.
TEST(StoppedServer, NobodyIsKickedForThePacketsThatQueued) {
    ensureCoreApplication();
    const int stopSecs = faultSeconds("TOLVAR_FAULT_STOP_SECS", 4);
    QTemporaryDir dir;
    // A tight pace, so a stop of a few seconds queues more than a burst; a
    // long stop does so at the default pace.
    const QByteArray pace = qEnvironmentVariableIsSet("TOLVAR_FAULT_STOP_SECS")
                                ? QByteArray()
                                : QByteArray("requests_per_second = 5\nrequest_burst = 10\n"
                                             "flood_kick_after = 5\n");
    ServerChild server(dir.filePath(QStringLiteral("data")), {}, "[limits]\n" + pace);
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    std::vector<Player> walkers(5);
    for (size_t i = 0; i < walkers.size(); ++i) {
        walkers[i].account = "walker" + QByteArray::number(int(i));
        walkers[i].character = "Walker" + QByteArray::number(int(i));
        ASSERT_TRUE(walkers[i].join(server.port())) << walkers[i].lastAlert.toStdString();
    }
    // Four steps a second each, with the server stopped in the middle.
    QElapsedTimer clock;
    clock.start();
    const qint64 stopAt = 1000;
    const qint64 end = stopAt + qint64(stopSecs) * 1000 + 3000;
    bool stopped = false, continued = false;
    QByteArrayList seen;
    for (int step = 0; clock.elapsed() < end; ++step) {
        if (!stopped && clock.elapsed() >= stopAt) {
            server.signal(SIGSTOP);
            stopped = true;
        }
        if (stopped && !continued && clock.elapsed() >= stopAt + qint64(stopSecs) * 1000) {
            server.signal(SIGCONT);
            continued = true;
        }
        for (Player& p : walkers) {
            // Faces about rather than walks: the same request, no wall.
            p.link->send("15\x01" + QByteArray::number(step % 4) + "\x02");
            QByteArrayList skipped;
            while (std::optional<QByteArray> packet = p.link->next(0))
                seen << *packet;
        }
        QThread::msleep(250);
    }
    int disconnected = 0;
    for (Player& p : walkers) {
        p.link->drain(200);
        if (p.link->waitClosed(0))
            ++disconnected;
    }
    const auto told = [&seen](const char* text) {
        return std::count_if(seen.begin(), seen.end(),
                             [text](const QByteArray& packet) { return packet.contains(text); });
    };
    std::printf("[ figure ] stopped %d s: %lld warned for sending too fast, %lld kicked for "
                "flooding, %d of %zu disconnected\n",
                stopSecs, (long long)told("sending too fast"), (long long)told("flooding"),
                disconnected, walkers.size());
    EXPECT_EQ(disconnected, 0);
    EXPECT_EQ(told("sending too fast"), 0);
    EXPECT_EQ(told("flooding"), 0);
    EXPECT_TRUE(server.finish());
}

// SIGTERM: every player, in the game or choosing a character, is told the
// server shuts down before its connection closes; the players in the game
// are saved.
TEST(StoppedServer, ShutdownAlertsEveryPlayer) {
    ensureCoreApplication();
    QTemporaryDir dir;
    ServerChild server(dir.filePath(QStringLiteral("data")), {});
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    Player inGame{"ingame", "InGame"}, choosing{"choosing", "Choosing"};
    ASSERT_TRUE(inGame.join(server.port()));
    ASSERT_TRUE(choosing.connect(server.port()) && choosing.createAccount() && choosing.logIn());
    server.signal(SIGTERM);
    for (Player* p : {&inGame, &choosing}) {
        EXPECT_TRUE(p->awaitAlert(10000).startsWith("The server is shutting down"))
            << p->account.toStdString() << ": " << p->lastAlert.toStdString();
        EXPECT_TRUE(p->link->waitClosed(5000));
    }
    EXPECT_TRUE(server.finish()) << server.log().toStdString();
    EXPECT_TRUE(server.log().contains(QStringLiteral("InGame left the game")));
}

// PostgreSQL restarted, then away for a while, under a server with players
// in the game: the saves and log-ins right after the restart succeed on a
// fresh connection; during the outage players are told the database is at
// fault, and the saves made meanwhile are written when it is back; nothing
// of anyone's inventory is lost.
TEST(PostgresGoesAway, ARestartAndAnOutageLoseNothing) {
    ensureCoreApplication();
    OwnCluster cluster;
    if (!cluster.available())
        GTEST_SKIP() << cluster.problem().toStdString();
    ASSERT_TRUE(cluster.ok()) << cluster.problem().toStdString();
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    DatabaseUrl url;
    QString error;
    ASSERT_TRUE(parseDatabaseUrl(cluster.url(), &url, &error)) << error.toStdString();
    ServerChild server(data, cluster.url());
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    std::vector<Player> players(3);
    for (size_t i = 0; i < players.size(); ++i) {
        players[i].account = "keeper" + QByteArray::number(int(i));
        players[i].character = "Keeper" + QByteArray::number(int(i));
        ASSERT_TRUE(players[i].join(server.port())) << players[i].lastAlert.toStdString();
        // Stored with the starting things, then in the game again.
        players[i].leave();
        ASSERT_TRUE(logShows(
            server, QString::fromLatin1(players[i].character) + QStringLiteral(" left the game"),
            5000));
        ASSERT_TRUE(players[i].connect(server.port()) && players[i].logIn() && players[i].enter());
    }
    Player late{"late", "Late"};
    ASSERT_TRUE(late.connect(server.port()) && late.createAccount());
    const Holdings before = readHoldings(url, data);
    ASSERT_EQ(before.byCharacter.size(), 3);

    ASSERT_TRUE(cluster.restart());
    // Each drop saves its player: the first statements after the restart.
    for (Player& p : players)
        ASSERT_TRUE(p.sendAndSee(dropGold(10), "You drop 10")) << p.lastAlert.toStdString();
    // A log-in right afterwards, and a player who leaves and comes back.
    EXPECT_TRUE(late.logIn()) << late.lastAlert.toStdString();
    players[0].leave();
    ASSERT_TRUE(logShows(server, QStringLiteral("Keeper0 left the game"), 5000, 2));
    ASSERT_TRUE(players[0].connect(server.port()) && players[0].logIn() && players[0].enter())
        << players[0].lastAlert.toStdString();
    EXPECT_FALSE(server.log().contains(QStringLiteral("cannot save")))
        << server.log().toStdString();

    // The outage.
    const int outageSecs = faultSeconds("TOLVAR_FAULT_OUTAGE_SECS", 2);
    ASSERT_TRUE(late.createCharacter()) << late.lastAlert.toStdString();
    ASSERT_TRUE(cluster.halt());
    QElapsedTimer away;
    away.start();
    // A drop and a log-out: both saves wait.
    ASSERT_TRUE(players[1].sendAndSee(dropGold(5), "You drop 5"));
    players[1].leave();
    ASSERT_TRUE(logShows(server, QStringLiteral("Keeper1 left the game"), 5000, 2));
    // Told the database is at fault: not "no such character", not "wrong
    // password", not "taken".
    EXPECT_FALSE(late.enter());
    EXPECT_EQ(late.lastAlert, "The server cannot load your character right now. Please try "
                              "again in a moment.");
    EXPECT_FALSE(late.logIn());
    EXPECT_EQ(late.lastAlert, DATABASE_DOWN);
    Player newcomer{"newcomer", "Newcomer"};
    ASSERT_TRUE(newcomer.connect(server.port()));
    EXPECT_FALSE(newcomer.createAccount());
    EXPECT_EQ(newcomer.lastAlert, DATABASE_DOWN);
    EXPECT_TRUE(server.log().contains(QStringLiteral("database: cannot")))
        << server.log().toStdString();
    // The rest of the outage.
    QThread::msleep(std::max<qint64>(0, qint64(outageSecs) * 1000 - away.elapsed()));
    ASSERT_TRUE(cluster.resume());

    // The first log-ins afterwards succeed; Keeper1 comes back as they left.
    ASSERT_TRUE(players[1].connect(server.port()) && players[1].logIn() && players[1].enter())
        << players[1].lastAlert.toStdString() << server.log().toStdString();
    EXPECT_EQ(players[1].valueIn(GOLD_SLOT), 35);
    EXPECT_TRUE(late.logIn()) << late.lastAlert.toStdString();
    EXPECT_TRUE(newcomer.createAccount()) << newcomer.lastAlert.toStdString();
    EXPECT_TRUE(logShows(server, QStringLiteral("waiting saves are written"), 10000))
        << server.log().toStdString();
    std::printf("[ figure ] a %d s PostgreSQL outage: the saves made during it written %s\n",
                outageSecs,
                qPrintable(server.log()
                               .section(QStringLiteral("waiting saves are written, "), 1)
                               .section(u'\n', 0, 0)
                               .trimmed()));

    ASSERT_TRUE(server.finish()) << server.log().toStdString();
    const Holdings after = readHoldings(url, data);
    ASSERT_TRUE(after.read) << after.error.toStdString();
    const int gold = goldOf(before);
    for (const Player& p : players) {
        const QString name = QString::fromLatin1(p.character);
        QMap<int, qint64> expected = before.byCharacter.value(name);
        expected[gold] -= name == QLatin1String("Keeper1") ? 15 : 10;
        EXPECT_EQ(after.byCharacter.value(name), expected) << name.toStdString();
    }
}

// A database the server cannot write: it refuses to start and says why,
// rather than take players whose every save would fail.
class ReadOnlyDatabase : public FaultTest {};

TEST_P(ReadOnlyDatabase, TheServerRefusesToStart) {
    BackendDatabase db(GetParam());
    REQUIRE_BACKEND(db);
    QString url = db.url().text(true);
    std::unique_ptr<SmallDisk> disk;
    if (!db.url().isPostgres()) {
        // The file made by a first start, then on a read-only file system
        // (root writes a file of mode 444 all the same), or mode 444.
        disk = std::make_unique<SmallDisk>(8);
        const QString folder = disk->ok() ? disk->path() : db.dataDir() + QStringLiteral("/ro");
        QDir().mkpath(folder);
        url = QStringLiteral("sqlite:") + folder + QStringLiteral("/tolvar.db");
        {
            ServerChild first(db.dataDir() + QStringLiteral("/data"), url);
            QString why;
            ASSERT_TRUE(first.start(&why)) << why.toStdString();
            ASSERT_TRUE(first.finish()) << first.log().toStdString();
        }
        if (disk->ok()) {
            ASSERT_TRUE(disk->remountReadOnly());
        } else {
            QFile::setPermissions(folder + QStringLiteral("/tolvar.db"), QFile::ReadOwner);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
    } else {
        ServerChild first(db.dataDir() + QStringLiteral("/data"), url);
        QString why;
        ASSERT_TRUE(first.start(&why)) << why.toStdString();
        ASSERT_TRUE(first.finish()) << first.log().toStdString();
        const QString connection = QStringLiteral("fault-read-only");
        QString error;
        ASSERT_TRUE(openDatabase(db.url(), db.dataDir(), connection, &error))
            << error.toStdString();
        QSqlQuery q(QSqlDatabase::database(connection));
        EXPECT_TRUE(q.exec(QStringLiteral("ALTER DATABASE \"%1\" SET "
                                          "default_transaction_read_only = on")
                               .arg(db.url().name)))
            << q.lastError().text().toStdString();
        q.finish();
        closeDatabase(connection);
    }
    ServerChild server(db.dataDir() + QStringLiteral("/data"), url);
    QString errors;
    EXPECT_FALSE(server.start(&errors)) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("does not take writes"))) << errors.toStdString();
    if (!db.url().isPostgres()) {
        const QString folder = url.mid(7).section(u'/', 0, -2);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// The disk fills under a running server: a save waits in the queue, a
// player who comes back before it is written gets the state they left
// with, and it is written once there is room again.
TEST(FullDisk, SavesWaitForRoomAndAreReadInTheMeantime) {
    ensureCoreApplication();
    SmallDisk disk(8);
    if (!disk.ok())
        GTEST_SKIP() << "mounting a small disk needs root";
    const QString data = disk.path() + QStringLiteral("/data");
    ServerChild server(data, {});
    QString why;
    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    Player p{"filler", "Filler"};
    ASSERT_TRUE(p.join(server.port())) << p.lastAlert.toStdString();
    p.leave();
    ASSERT_TRUE(logShows(server, QStringLiteral("Filler left the game"), 5000));
    ASSERT_TRUE(p.connect(server.port()) && p.logIn() && p.enter());
    ASSERT_EQ(p.valueIn(GOLD_SLOT), 50);
    const Holdings before = readHoldings(DatabaseUrl{}, data);

    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(p.sendAndSee(dropGold(10), "You drop 10"));
    EXPECT_TRUE(logShows(server, QStringLiteral("cannot save Filler"), 5000))
        << server.log().toStdString();
    p.leave();
    ASSERT_TRUE(logShows(server, QStringLiteral("Filler left the game"), 5000, 2));
    ASSERT_TRUE(p.connect(server.port()) && p.logIn() && p.enter()) << p.lastAlert.toStdString();
    EXPECT_EQ(p.valueIn(GOLD_SLOT), 40);
    p.leave();

    disk.freeDisk();
    EXPECT_TRUE(logShows(server, QStringLiteral("waiting saves are written"), 10000))
        << server.log().toStdString();
    ASSERT_TRUE(server.finish()) << server.log().toStdString();
    const Holdings after = readHoldings(DatabaseUrl{}, data);
    ASSERT_TRUE(after.read) << after.error.toStdString();
    EXPECT_EQ(after.byCharacter.value(QStringLiteral("Filler")).value(goldOf(before)), 40);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadOnlyDatabase,
                         ::testing::Values(StorageBackend::Sqlite, StorageBackend::Postgres),
                         storageBackendName);
INSTANTIATE_TEST_SUITE_P(Backends, HandOver,
                         ::testing::Values(StorageBackend::Sqlite, StorageBackend::Postgres),
                         storageBackendName);
INSTANTIATE_TEST_SUITE_P(Backends, LockedDatabase,
                         ::testing::Values(StorageBackend::Sqlite, StorageBackend::Postgres),
                         storageBackendName);

} // namespace storage_fault_test

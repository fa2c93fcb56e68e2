/*
 * Runs the pieces a fault test needs: a PostgreSQL cluster driven through the pg-cluster script, a
 * child server process, scripted players and a small mounted disk. A test usually needs a database
 * address first, then a started ServerChild, then players connected to its port. Each Player step
 * reads packets until the one that settles it and leaves an alert's text in lastAlert.
 * readHoldings goes past the server and sums the stored items straight from the database, so a
 * test can compare that with what players were told.
 */
#include "FaultFixture.h"

#include "storage/Database.h"

#include "support/EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QVariant>

#include <csignal>
#include <unistd.h>

using namespace tolvar::server;

// An unset variable, text that is not a number, zero and a negative value all give the fallback:
// "30" gives 30, "0" or "abc" the fallback.
int faultSeconds(const char* variable, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

namespace {

using tolvar::test::waitUntil;

QString sourceFile(const QString& relative) {
    return QDir(QStringLiteral(TOLVAR_TEST_SOURCE_DIR)).filePath(relative);
}

QString serverProgram() {
    const QString other = qEnvironmentVariable("TOLVAR_FAULT_SERVER");
    return other.isEmpty() ? tolvar::testing::ServerProcess::ProgramPath() : other;
}

} // namespace

OwnCluster::OwnCluster() {
    QProcess probe;
    probe.start(QStringLiteral("bash"),
                {sourceFile(QStringLiteral("scripts/pg-cluster")), QStringLiteral("available")});
    // Set before the cluster is started, so the destructor runs "stop" even when "start" failed or
    // timed out halfway.
    available_ = probe.waitForFinished(10000) && probe.exitCode() == 0;
    if (!available_) {
        problem_ = QStringLiteral("the PostgreSQL server binaries are not installed");
        return;
    }
    QProcess start;
    start.start(QStringLiteral("bash"), {sourceFile(QStringLiteral("scripts/pg-cluster")),
                                         QStringLiteral("start"), dir_.path()});
    if (!start.waitForFinished(60000) || start.exitCode() != 0) {
        problem_ =
            QStringLiteral("pg-cluster start: ") + QString::fromUtf8(start.readAllStandardError());
        return;
    }
    // Reached only after a successful start. On the earlier returns url_ stays empty, which is
    // what ok() tests.
    url_ = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
}

OwnCluster::~OwnCluster() {
    // The destructor's body runs before dir_ is destroyed, so the cluster is stopped before its
    // folder is removed.
    if (available_)
        run(QStringLiteral("stop"));
}

bool OwnCluster::run(const QString& command) {
    QProcess p;
    p.start(QStringLiteral("bash"),
            {sourceFile(QStringLiteral("scripts/pg-cluster")), command, dir_.path()});
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

bool OwnCluster::restart() {
    return run(QStringLiteral("restart"));
}
bool OwnCluster::halt() {
    return run(QStringLiteral("halt"));
}
bool OwnCluster::resume() {
    return run(QStringLiteral("resume"));
}

ServerChild::ServerChild(QString dataDir, QString databaseUrl, const QByteArray& extraIni)
    : dataDir_(std::move(dataDir)), databaseUrl_(std::move(databaseUrl)),
      process_(serverProgram()) {
    // extraIni lands after the [limits] keys, so lines in it without a section header of their own
    // belong to [limits].
    process_.SetConfig("[server]\npassword_rounds = 1000\n"
                       "[limits]\nlogin_attempts_per_minute = 100000\n"
                       "connections_per_address = 100\n" +
                       extraIni);
}

bool ServerChild::start(QString* why) {
    QDir().mkpath(dataDir_);
    QStringList args;
    if (!databaseUrl_.isEmpty())
        args << QStringLiteral("--database") << databaseUrl_;
    // The free port it is given may be taken by another test before the
    // server binds it: then a fresh one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (process_.Start(dataDir_, dataDir_ + QStringLiteral("/none"), why, args))
            return true;
        // Only a taken port is worth another try; another failure would just repeat. `why` is read
        // here, so it must not be null.
        if (!why->contains(QLatin1String("already in use")))
            return false;
    }
    return false;
}

void ServerChild::signal(int number) {
    ::kill(pid_t(process_.pid()), number);
}

bool ServerChild::waitForLog(const QString& text, int ms, int times) {
    // Counts over the whole log since the start, so waiting for a second occurrence needs times =
    // 2, not a second call with 1.
    return waitUntil([&] { return log().count(text) >= times; }, ms);
}

bool Player::connect(quint16 port) {
    // The new connection is made before an old one in link is closed.
    link = std::make_unique<ScriptedClient>(port);
    return link->isConnected();
}

bool Player::createAccount() {
    link->send("2\x01" + account + "\x01secret\x02");
    return awaitAlert(10000).startsWith("Your account has been created");
}

bool Player::logIn() {
    link->send("4\x01" + account +
               "\x01secret\x01"
               "4\x01"
               "0\x01"
               "0\x02");
    // One deadline covers the whole loop: each read gets only the time left, so a stream of other
    // packets cannot stretch the wait.
    for (const QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
        const std::optional<QByteArray> p = link->next(int(deadline.remainingTime()));
        if (!p)
            break;
        if (packetNumber(*p) == 2)
            return true;
        if (packetNumber(*p) == 1) {
            lastAlert = fieldsOf(*p).value(1);
            return false;
        }
    }
    // No answer came, so an alert from an earlier step must not pass for the reason.
    lastAlert.clear();
    return false;
}

bool Player::createCharacter() {
    link->send("5\x01" + character +
               "\x01"
               "0\x01"
               "1\x01"
               "1\x02");
    // Reads a single packet, so the answer must be the next one in line; a packet left unread from
    // before would be taken for it.
    const std::optional<QByteArray> p = link->next(5000);
    if (p && packetNumber(*p) == 1)
        lastAlert = fieldsOf(*p).value(1);
    return p && packetNumber(*p) == 2 && p->contains(character);
}

bool Player::enter() {
    link->send("7\x01"
               "1\x02");
    for (const QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
        const std::optional<QByteArray> p = link->next(int(deadline.remainingTime()));
        if (!p)
            return false;
        const int number = packetNumber(*p);
        if (number == 1) {
            lastAlert = fieldsOf(*p).value(1);
            return false;
        }
        if (number == 3)
            index = fieldsOf(*p).value(1).toInt();
        // The packet number stays as field 0, which valueIn counts on: slot 1 has its value in
        // field 2, slot 2 in field 5.
        if (number == 7)
            inventory = fieldsOf(*p);
        // The map exchange: 22 is answered with 27 and "y", and entry counts as done only once 26
        // arrives.
        if (number == 22) {
            link->send("27\x01y\x02");
            if (!link->nextOf(26, nullptr, 5000))
                return false;
            link->drain(30);
            return true;
        }
    }
    return false;
}

bool Player::join(quint16 port) {
    return connect(port) && createAccount() && logIn() && createCharacter() && enter();
}

void Player::leave() {
    // link is null from here on, so connect must come before any other step.
    link.reset();
}

bool Player::sendAndSee(const QByteArray& packet, const QByteArray& text, int ms) {
    link->send(packet);
    // A matching line already waiting unread counts too. On a timeout lastAlert keeps its earlier
    // text.
    for (const QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
        const std::optional<QByteArray> p = link->next(int(deadline.remainingTime()));
        if (!p)
            return false;
        if (packetNumber(*p) == 1) {
            lastAlert = fieldsOf(*p).value(1);
            return false;
        }
        if (packetNumber(*p) == 27 && fieldsOf(*p).value(1).contains(text))
            return true;
    }
    return false;
}

QByteArray Player::awaitAlert(int ms) {
    for (const QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
        const std::optional<QByteArray> p = link->next(int(deadline.remainingTime()));
        if (!p)
            break;
        if (packetNumber(*p) == 1)
            return lastAlert = fieldsOf(*p).value(1);
    }
    return lastAlert = {};
}

namespace {
bool runMount(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("mount"), args);
    // The exit code means something only after a normal exit, so a crashed mount is ruled out
    // first.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

SmallDisk::SmallDisk(int megabytes) {
    if (::geteuid() != 0 || !dir_.isValid())
        return;
    mounted_ =
        runMount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                  QStringLiteral("size=%1m").arg(megabytes), QStringLiteral("tmpfs"), dir_.path()});
}

SmallDisk::~SmallDisk() {
    if (!mounted_)
        return;
    QProcess p;
    // The lazy unmount detaches the disk even while a process still has files open on it, and it
    // comes before dir_ removes its folder.
    p.start(QStringLiteral("umount"), {QStringLiteral("-l"), dir_.path()});
    p.waitForFinished(10000);
}

bool SmallDisk::fill() {
    // Unbuffered, so each write reports at once whether the disk took it; a full disk gives a
    // short count or -1 and ends the loop.
    QFile filler(QDir(dir_.path()).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray chunk(4096, 'x');
    while (filler.write(chunk) == chunk.size()) {
    }
    return true;
}

void SmallDisk::freeDisk() {
    QFile::remove(QDir(dir_.path()).filePath(QStringLiteral("filler")));
}

// The mount refuses to turn read-only while a file on it is open for writing; the result is then
// false.
bool SmallDisk::remountReadOnly() {
    return runMount({QStringLiteral("-o"), QStringLiteral("remount,ro"), dir_.path()});
}

Holdings readHoldings(const DatabaseUrl& url, const QString& dataDir) {
    Holdings h;
    // Gives each call a connection name of its own, since Qt keeps connections by name.
    static int counter = 0;
    const QString connection = QStringLiteral("fault-holdings-%1").arg(++counter);
    if (!openDatabase(url, dataDir, connection, &h.error)) {
        closeDatabase(connection);
        return h;
    }
    {
        // The query lives in an inner block because Qt wants no query left on a connection when it
        // is removed.
        QSqlQuery q(QSqlDatabase::database(connection));
        if (q.exec(QStringLiteral("SELECT c.name, i.item, i.value FROM character_items i "
                                  "JOIN characters c ON c.id = i.character_id"))) {
            // Set before any row is read, so an empty table gives read = true with empty maps,
            // unlike a failed query.
            h.read = true;
            while (q.next()) {
                const int item = q.value(1).toInt();
                // A stored value below 1 counts as one piece: two rows of an item with value 0 add
                // up to 2, one row with value 250 to 250.
                const qint64 amount = std::max<qint64>(1, q.value(2).toLongLong());
                h.total[item] += amount;
                h.byCharacter[q.value(0).toString()][item] += amount;
            }
        } else {
            h.error = q.lastError().text();
        }
    }
    closeDatabase(connection);
    return h;
}

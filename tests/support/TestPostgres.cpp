/*
 * Gives a test a PostgreSQL database for as long as one object lives. The constructor takes the
 * cluster URL from the environment, creates a database under a fresh name and derives the URL the
 * test connects with; the destructor drops it by the same name. Both send their statement through
 * onCluster, which opens a connection just for that. An empty name_ means there is nothing to
 * drop, and an empty url_ is what makes ok() false.
 */
#include "TestPostgres.h"

#include "storage/DatabaseUrl.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tolvar::testing {

namespace {

// Numbers both databases and connections. The first object in a process takes 0 for its database
// name, and its CREATE then runs on connection test-postgres-1.
QAtomicInt counter;

// Runs one statement on the cluster's own database, on a connection of its
// own (CREATE and DROP DATABASE cannot run inside a transaction, nor
// against the database they name).
bool onCluster(const QString& clusterUrl, const QString& statement, QString* error) {
    server::DatabaseUrl url;
    if (!server::parseDatabaseUrl(clusterUrl, &url, error) || !url.isPostgres()) {
        *error = QStringLiteral("not a PostgreSQL URL");
        return false;
    }
    const QString connection =
        QStringLiteral("test-postgres-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(url.host);
        if (url.port > 0)
            db.setPort(url.port);
        db.setUserName(url.user);
        db.setPassword(url.password);
        db.setDatabaseName(url.name);
        db.setConnectOptions(url.connectOptions());
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(statement);
            if (!ok)
                *error = q.lastError().text();
        }
    }
    // The inner block has ended, so the query and the database handle are gone. Removing a
    // connection that is still in use makes Qt warn and leaves its queries unusable.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

QString TestPostgres::clusterUrl() {
    return qEnvironmentVariable("TOLVAR_TEST_POSTGRES");
}

TestPostgres::TestPostgres() {
    const QString cluster = clusterUrl();
    if (cluster.isEmpty()) {
        // The server binaries, as scripts/pg-cluster looks for them.
        bool binaries = false;
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        for (const QString& v : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            binaries =
                binaries ||
                QFileInfo(versions.filePath(v + QStringLiteral("/bin/initdb"))).isExecutable();
        mustRun_ = binaries && !qEnvironmentVariableIsEmpty("CI");
        problem_ = QStringLiteral("TOLVAR_TEST_POSTGRES is not set: no PostgreSQL cluster to test "
                                  "against (scripts/test starts one with scripts/pg-cluster)");
        return;
    }
    mustRun_ = true;
    name_ = QStringLiteral("tolvar_test_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(counter.fetchAndAddRelaxed(1));
    QString error;
    if (!onCluster(cluster, QStringLiteral("CREATE DATABASE ") + name_, &error)) {
        problem_ = QStringLiteral("cannot create a database in %1: %2").arg(cluster, error);
        // Keeps the destructor from dropping a database that was not made.
        name_.clear();
        return;
    }
    server::DatabaseUrl url;
    // The result needs no check: onCluster has already parsed the same text.
    server::parseDatabaseUrl(cluster, &url, &error);
    url.name = name_;
    url_ = url.text(true);
}

TestPostgres::~TestPostgres() {
    if (name_.isEmpty())
        return;
    QString error;
    // FORCE ends sessions still connected to the database, which would otherwise make the DROP
    // fail.
    onCluster(clusterUrl(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_),
              &error);
}

} // namespace tolvar::testing

/*
 * Opens, renews and closes the server's database connections and runs prepared statements on them.
 * A registry keeps, by connection name, what a connection was opened with, its last failure and
 * its prepared queries. A Statement borrows a kept query by its SQL text and, outside a
 * transaction, renews a lost connection and tries once more; inTransaction() does so for a whole
 * body, since the work before the break is lost with the session. A connection must come from
 * openDatabase() to be renewable, and closeDatabase() may be called only when no Statement on it
 * is alive.
 */
#include "Database.h"

#include "Migrations.h"
#include "SqlDialect.h"
#include "app/ServerLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <unordered_map>

namespace tolvar::server {

// One query kept between Statements with the same SQL text. With prepared false, the next
// prepare() builds the query anew; inUse marks it as lent to a living Statement.
struct Statement::Kept {
    QSqlQuery query;
    bool prepared = false;
    bool inUse = false;
};

namespace {

using KeptStatements = std::unordered_map<QString, std::unique_ptr<Statement::Kept>>;

// What a connection was opened with, so that it can be opened again.
struct ConnectionInfo {
    DatabaseUrl url;
    QString dataDir;
    StorageLimits limits;
    bool opened = false; // by openDatabase, which can open it again
    // Set by inTransaction() so that Statement::exec() does not reconnect midway: the remaining
    // statements would then run without the earlier ones, which went with the old session.
    bool inTransaction = false;
    SqlFailure lastFailure = SqlFailure::None;
    QString lastError;
    KeptStatements kept;
};

// By connection name. Several servers may run in one process, each on its
// own connection (and thread); a statement is only ever used on its
// connection's thread, so the lock guards the map alone.
struct ConnectionRegistry {
    // Held for lookups and for the inUse flags, not while a query is prepared or run, so a slow
    // database of one server does not stop the others.
    QMutex mutex;
    std::unordered_map<QString, std::unique_ptr<ConnectionInfo>> connections;
};

ConnectionRegistry& registry() {
    // Never destroyed: a connection still open at exit keeps its statements
    // rather than have them outlive the driver.
    static ConnectionRegistry* r = new ConnectionRegistry;
    return *r;
}

// The pointer is used after the lock is released. The map owns each info through a unique_ptr, so
// adding other connections does not move it; it stays valid until the name is closed or opened
// afresh. Null for a name not in the registry.
ConnectionInfo* infoOf(const QString& connectionName) {
    ConnectionRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.connections.find(connectionName);
    return it == r.connections.end() ? nullptr : it->second.get();
}

// SQLite gets just the lock wait; statementMs has no effect there.
QStringList limitStatements(DatabaseUrl::Backend backend, int lockWaitMs, int statementMs) {
    if (backend == DatabaseUrl::Backend::Postgres)
        return {QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs),
                QStringLiteral("SET statement_timeout = %1").arg(statementMs)};
    return {QStringLiteral("PRAGMA busy_timeout = %1").arg(lockWaitMs)};
}

bool runAll(QSqlDatabase& db, const QStringList& statements, QString* error) {
    QSqlQuery q(db);
    for (const QString& statement : statements) {
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Opens the connection's database (again) and sets it up; migrates only on
// the first open.
bool openConnection(const QString& connectionName, const ConnectionInfo& info, bool migrate,
                    QString* error) {
    const DatabaseUrl& url = info.url;
    const SqlDialect dialect(url.backend);
    // The false keeps database() from opening the connection by itself before the settings below
    // are in place.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
    if (db.isOpen())
        db.close();
    if (url.isPostgres()) {
        db.setDatabaseName(url.name);
        db.setHostName(url.host);
        if (url.port > 0)
            db.setPort(url.port);
        db.setUserName(url.user);
        db.setPassword(url.password);
        db.setConnectOptions(url.connectOptions());
    } else {
        db.setDatabaseName(sqliteFile(url, info.dataDir));
    }
    if (!db.open()) {
        QString text = db.lastError().text();
        // The driver's text may repeat connection settings, so the password is masked before the
        // message is passed on.
        if (!url.password.isEmpty())
            text.replace(url.password, QStringLiteral("***"));
        *error = QStringLiteral("cannot open the database %1: %2").arg(url.text(), text.trimmed());
        return false;
    }
    // The first open waits longer on locks: a second server migrating, a
    // backup holding the file for a moment.
    const StorageLimits& l = info.limits;
    // With openWaitMs at 5000, PostgreSQL gets 5 seconds per lock and 60 per statement while the
    // schema steps run. The shorter-lived limits of normal work replace these at the end.
    if (!runAll(db, dialect.onOpen(), error) ||
        !runAll(db, limitStatements(url.backend, l.openWaitMs, l.openWaitMs * 12), error))
        return false;
    if (migrate && !migrateDatabase(db, error))
        return false;
    return runAll(db, limitStatements(url.backend, l.lockWaitMs, l.statementMs), error);
}

bool sqlStateIn(const QString& code, std::initializer_list<const char*> states) {
    for (const char* s : states)
        if (code == QLatin1String(s))
            return true;
    return false;
}

// The first words of a statement, for a log line.
QString headOf(const QString& sql) {
    // Line breaks and runs of spaces become single spaces first. A text of 100 characters is then
    // cut to 57 plus three dots, 60 in all.
    const QString simple = sql.simplified();
    return simple.size() <= 60 ? simple : simple.left(57) + QStringLiteral("...");
}

} // namespace

// Sorts errors by how they are handled: Connection leads to a reconnect and a second run,
// Constraint is left to the caller by runLogged(), and Lock gets its own wording. The order of the
// tests matters for PostgreSQL, where a connection error is settled before its code is looked at.
SqlFailure classifySqlError(const QSqlError& error, DatabaseUrl::Backend backend) {
    if (error.type() == QSqlError::NoError)
        return SqlFailure::None;
    const QString code = error.nativeErrorCode();
    if (backend == DatabaseUrl::Backend::Postgres) {
        if (error.type() == QSqlError::ConnectionError)
            return SqlFailure::Connection;
        // libpq's own errors (the socket closed, no connection) come without
        // an SQLSTATE.
        if (code.isEmpty() || code.startsWith(QLatin1String("08")) ||
            sqlStateIn(code, {"57P01", "57P02", "57P03", "26000"}))
            return SqlFailure::Connection;
        if (code.startsWith(QLatin1String("23")))
            return SqlFailure::Constraint;
        if (sqlStateIn(code, {"55P03", "57014", "40P01", "40001"}))
            return SqlFailure::Lock;
        return SqlFailure::Other;
    }
    // SQLite's step errors come as "connection" errors whatever they are:
    // only the code tells.
    bool numeric = false;
    // For example, 2067 & 0xff is 19, a constraint, and 517 & 0xff is 5, a busy database. A code
    // that is not a number leaves numeric false and ends as Other.
    const int primary = code.toInt(&numeric) & 0xff; // extended codes keep it in the low byte
    if (numeric && (primary == 5 || primary == 6))   // SQLITE_BUSY, SQLITE_LOCKED
        return SqlFailure::Lock;
    if (numeric && primary == 19) // SQLITE_CONSTRAINT
        return SqlFailure::Constraint;
    return SqlFailure::Other;
}

QString describeSqlError(const QSqlError& error, SqlFailure failure) {
    const QString text = error.text().trimmed();
    if (failure == SqlFailure::Lock)
        return QStringLiteral("a lock held elsewhere past the time limit (%1)").arg(text);
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

Statement::Statement(const QString& connectionName, const QString& sql)
    : connection_(connectionName), sql_(sql) {
    {
        ConnectionRegistry& r = registry();
        QMutexLocker lock(&r.mutex);
        std::unique_ptr<ConnectionInfo>& info = r.connections[connectionName];
        if (!info)
            info = std::make_unique<ConnectionInfo>(); // a connection opened elsewhere
        std::unique_ptr<Kept>& kept = info->kept[sql];
        if (!kept)
            kept = std::make_unique<Kept>();
        // Two Statements with the same SQL can be alive at once, for example when one runs while
        // the rows of the other are still being read. The second leaves kept_ null and prepares a
        // query of its own, so the first keeps its rows.
        if (!kept->inUse) {
            kept_ = kept.get();
            kept_->inUse = true;
        }
    }
    prepare();
}

// Called by the constructor and again by exec() after a reconnect. A failed prepare is not
// reported here: prepared_ stays false and attempt() turns it into a failure.
void Statement::prepare() {
    if (kept_) {
        query_ = &kept_->query;
        if (!kept_->prepared) {
            // A new query, not the old one prepared again: the old one may
            // come from before the connection was (re)opened.
            *query_ = QSqlQuery(QSqlDatabase::database(connection_, false));
            kept_->prepared = query_->prepare(sql_);
        }
        prepared_ = kept_->prepared;
    } else {
        own_.emplace(QSqlDatabase::database(connection_, false));
        query_ = &*own_;
        prepared_ = query_->prepare(sql_);
    }
}

Statement::~Statement() {
    // The kept query outlives this object, so its rows and locks are released here; an unread
    // SELECT could otherwise hold up a later write. This comes before inUse is cleared, while the
    // query is still this Statement's own.
    query_->finish();
    if (kept_) {
        QMutexLocker lock(&registry().mutex);
        kept_->inUse = false;
    }
}

bool Statement::attempt() {
    failure_ = SqlFailure::None;
    if (prepared_ && query_->exec())
        return true;
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // Closed: an earlier attempt to open it again failed.
    failure_ = !db.isOpen() ? SqlFailure::Connection
                            : classifySqlError(query_->lastError(), SqlDialect::of(db).backend());
    // After a failure the query is not reused as it is: it may belong to a session that is gone,
    // so the next prepare() starts with a new one.
    if (kept_)
        kept_->prepared = false;
    return false;
}

bool Statement::next() {
    if (query_->next())
        return true;
    // False means either the end of the rows or an error. A successful exec() left failure_ at
    // None, so the caller can tell the two apart by it.
    if (query_->lastError().isValid()) {
        const QSqlDatabase db = QSqlDatabase::database(connection_, false);
        failure_ = classifySqlError(query_->lastError(), SqlDialect::of(db).backend());
    }
    return false;
}

bool Statement::exec() {
    QElapsedTimer clock;
    clock.start();
    ConnectionInfo* info = infoOf(connection_);
    bool ok = attempt();
    // One retry at most, and just for a lost connection; a new connection would not cure a
    // constraint or a lock held elsewhere.
    if (!ok && failure_ == SqlFailure::Connection && info && !info->inTransaction &&
        reconnectDatabase(connection_)) {
        prepare();
        // prepare() has made a new query with nothing bound, so the values go in again by
        // position.
        for (int i = 0; i < int(values_.size()); ++i)
            query_->bindValue(i, values_[i]);
        ok = attempt();
    }
    bound_ = 0;
    if (!ok)
        error_ = describeSqlError(query_->lastError(), failure_);
    const qint64 took = clock.elapsed();
    if (info) {
        if (!ok) {
            info->lastFailure = failure_;
            // A closed connection keeps the reason it could not be opened.
            if (QSqlDatabase::database(connection_, false).isOpen() || info->lastError.isEmpty())
                info->lastError = describeSqlError(query_->lastError(), failure_);
            error_ = info->lastError;
        }
        // The time includes a reconnect and the second attempt. With slowMs at 200, a wait of 200
        // ms passes silently and 201 ms is logged.
        if (took > info->limits.slowMs)
            qCWarning(lcServer).noquote()
                << "database: waited" << took << "ms for" << headOf(sql_)
                << (ok ? QString() : QStringLiteral("and it failed: ") + info->lastError);
    }
    return ok;
}

// Opening and the error messages both take the path from here, so a message names the file really
// used.
QString sqliteFile(const DatabaseUrl& url, const QString& dataDir) {
    return url.path.isEmpty() ? QDir(dataDir).filePath(QStringLiteral("tolvar.db")) : url.path;
}

bool openDatabase(const DatabaseUrl& url, const QString& dataDir, const QString& connectionName,
                  QString* error, const StorageLimits& limits) {
    const SqlDialect dialect(url.backend);
    if (!QSqlDatabase::isDriverAvailable(dialect.driverName())) {
        *error = url.isPostgres() ? QStringLiteral("the Qt PostgreSQL driver (QPSQL) is not "
                                                   "installed; on Debian: apt install "
                                                   "libqt6sql6-psql")
                                  : QStringLiteral("the Qt SQLite driver (QSQLITE) is not "
                                                   "installed; on Debian: apt install "
                                                   "libqt6sql6-sqlite");
        return false;
    }
    // A name opened before (and not closed) starts afresh, with its own
    // driver.
    if (QSqlDatabase::contains(connectionName))
        closeDatabase(connectionName);
    ConnectionInfo* info = nullptr;
    {
        ConnectionRegistry& r = registry();
        QMutexLocker lock(&r.mutex);
        std::unique_ptr<ConnectionInfo>& slot = r.connections[connectionName];
        slot = std::make_unique<ConnectionInfo>();
        info = slot.get();
    }
    info->url = url;
    info->dataDir = dataDir;
    info->limits = limits;
    // Tells reconnectDatabase() that the url and limits above can be used. An info made by the
    // Statement constructor has none and stays false.
    info->opened = true;
    if (openConnection(connectionName, *info, true, error))
        return true;
    // The schema steps write first: said plainly, with the driver's words.
    if (error->contains(QLatin1String("read-only"), Qt::CaseInsensitive) ||
        error->contains(QLatin1String("readonly"), Qt::CaseInsensitive))
        *error =
            QStringLiteral("the database %1 does not take writes (%2)")
                .arg(url.isPostgres() ? url.text() : sqliteFile(url, dataDir), error->simplified());
    return false;
}

bool reconnectDatabase(const QString& connectionName) {
    ConnectionInfo* info = infoOf(connectionName);
    if (!info || !info->opened)
        return false;
    // Whether or not the link still answers, what was prepared on it is
    // prepared again: a renewed server session has none of it.
    for (auto& [sql, kept] : info->kept) {
        // The old query is dropped while its connection still exists. inUse stays as it was, since
        // a Statement calling from exec() still holds the entry and prepares it again itself.
        kept->query = QSqlQuery();
        kept->prepared = false;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.isOpen()) {
        QSqlQuery probe(db);
        // A connection that still answers is kept, so true means usable, not necessarily opened
        // anew.
        if (probe.exec(QStringLiteral("SELECT 1")))
            return true;
    }
    QString error;
    if (openConnection(connectionName, *info, false, &error)) {
        qCInfo(lcServer).noquote() << "database: connection to" << info->url.text() << "renewed";
        return true;
    }
    // Kept for the callers: after this the connection is closed, and the reason it could not be
    // opened says more than the error of the query that noticed.
    info->lastFailure = SqlFailure::Connection;
    info->lastError = error;
    return false;
}

bool checkWritable(const QString& connectionName, QString* error) {
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const ConnectionInfo* info = infoOf(connectionName);
    const QString where =
        info ? info->url.isPostgres() ? info->url.text() : sqliteFile(info->url, info->dataDir)
             : connectionName;
    if (!db.transaction()) {
        *error = QStringLiteral("the database %1 does not take writes: %2")
                     .arg(where, db.lastError().text().trimmed());
        return false;
    }
    // A real write, taken back: SQLite finds a read-only file or a full disk
    // only when it writes its journal.
    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral("INSERT INTO settings (key, value) VALUES "
                                          "('write check', '1') ON CONFLICT (key) DO UPDATE "
                                          "SET value = excluded.value"));
    const QString text = q.lastError().text().trimmed();
    q.finish();
    // Rolled back after a successful write too, so the check leaves no row in settings.
    db.rollback();
    if (!ok) {
        *error = QStringLiteral("the database %1 does not take writes (%2); the server "
                                "needs to save the players' progress there")
                     .arg(where, text);
        return false;
    }
    return true;
}

// Runs body between begin and commit, and a second time when the connection was lost and could be
// renewed. The body must therefore bear being repeated, including whatever it changes outside the
// database. failure and error may be null; error is left untouched on success.
bool inTransaction(const QString& connectionName, const std::function<bool()>& body,
                   SqlFailure* failure, QString* error) {
    ConnectionInfo* info = infoOf(connectionName);
    SqlFailure failed = SqlFailure::None;
    QString text;
    for (int run = 0; run < 2; ++run) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        const DatabaseUrl::Backend backend = SqlDialect::of(db).backend();
        if (info) {
            // Cleared so that a failure from before this run is not taken for one of the body's.
            info->lastFailure = SqlFailure::None;
            info->inTransaction = true;
        }
        bool ok = db.isOpen() && db.transaction();
        if (!ok) {
            failed =
                db.isOpen() ? classifySqlError(db.lastError(), backend) : SqlFailure::Connection;
            text = db.isOpen() ? describeSqlError(db.lastError(), failed)
                   : info      ? info->lastError
                               : QString();
        } else if (!body()) {
            // The body returns just a bool; the reason is what Statement::exec() last recorded for
            // the connection.
            failed = info ? info->lastFailure : SqlFailure::Other;
            text = info ? info->lastError : QString();
        } else if (!db.commit()) {
            failed = classifySqlError(db.lastError(), backend);
            text = describeSqlError(db.lastError(), failed);
        } else {
            if (info)
                info->inTransaction = false;
            if (failure)
                *failure = SqlFailure::None;
            return true;
        }
        // A failed statement leaves the transaction aborted for the ones
        // after it: rolled back here, the next one starts clean.
        if (ok)
            db.rollback();
        if (info)
            info->inTransaction = false;
        // A body can return false without a failed statement. That becomes Other, so a false
        // return does not report None.
        if (failed == SqlFailure::None)
            failed = SqlFailure::Other;
        // Tested in this order so that reconnectDatabase() is called just after a connection lost
        // in the first run.
        if (failed != SqlFailure::Connection || run > 0 || !reconnectDatabase(connectionName))
            break;
    }
    if (failure)
        *failure = failed;
    if (error)
        *error = text;
    return false;
}

void closeDatabase(const QString& connectionName) {
    std::unique_ptr<ConnectionInfo> info;
    {
        ConnectionRegistry& r = registry();
        QMutexLocker lock(&r.mutex);
        if (auto it = r.connections.find(connectionName); it != r.connections.end()) {
            info = std::move(it->second);
            r.connections.erase(it);
        }
    }
    // The kept queries go before the connection: removeDatabase() expects no query on it to be
    // left.
    info.reset();
    {
        // The handle has a block of its own because removeDatabase() also warns when a
        // QSqlDatabase copy is still alive.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool runLogged(Statement& q, const QString& what) {
    if (q.exec())
        return true;
    // A constraint failure can be an ordinary answer, such as a name already taken, so it is
    // returned without a log line and the caller asks failure() for it.
    if (q.failure() != SqlFailure::Constraint)
        qCWarning(lcServer).noquote() << "database: cannot" << what + u':' << q.error();
    return false;
}

QString failureText(Statement& q) {
    return q.error();
}

} // namespace tolvar::server

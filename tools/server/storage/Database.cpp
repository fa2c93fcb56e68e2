#include "Database.h"

#include "Migrations.h"
#include "SqlDialect.h"

#include <QDir>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <unordered_map>

namespace tolvar::server {

struct Statement::Kept {
    QSqlQuery query;
    bool prepared = false;
    bool inUse = false;
};

namespace {

using KeptStatements = std::unordered_map<QString, std::unique_ptr<Statement::Kept>>;

// By connection name. Several servers may run in one process, each on its
// own connection (and thread); a statement is only ever used on its
// connection's thread, so the lock guards the maps alone.
struct StatementCache {
    QMutex mutex;
    std::unordered_map<QString, KeptStatements> connections;
};

StatementCache& statementCache() {
    // Never destroyed: a connection still open at exit keeps its statements
    // rather than have them outlive the driver.
    static StatementCache* cache = new StatementCache;
    return *cache;
}

} // namespace

Statement::Statement(const QString& connectionName, const QString& sql) {
    StatementCache& cache = statementCache();
    {
        QMutexLocker lock(&cache.mutex);
        std::unique_ptr<Kept>& kept = cache.connections[connectionName][sql];
        if (!kept)
            kept = std::make_unique<Kept>();
        if (!kept->inUse) {
            kept_ = kept.get();
            kept_->inUse = true;
        }
    }
    if (kept_) {
        query_ = &kept_->query;
        if (!kept_->prepared) {
            // A new query, not the old one prepared again: the old one may
            // come from before the connection was (re)opened.
            *query_ = QSqlQuery(QSqlDatabase::database(connectionName));
            kept_->prepared = query_->prepare(sql);
        }
        prepared_ = kept_->prepared;
    } else {
        own_.emplace(QSqlDatabase::database(connectionName));
        query_ = &*own_;
        prepared_ = query_->prepare(sql);
    }
}

Statement::~Statement() {
    query_->finish();
    if (kept_) {
        QMutexLocker lock(&statementCache().mutex);
        kept_->inUse = false;
    }
}

bool Statement::exec() {
    bound_ = 0;
    if (prepared_ && query_->exec())
        return true;
    if (kept_)
        kept_->prepared = false;
    return false;
}

QString sqliteFile(const DatabaseUrl& url, const QString& dataDir) {
    return url.path.isEmpty() ? QDir(dataDir).filePath(QStringLiteral("tolvar.db")) : url.path;
}

bool openDatabase(const DatabaseUrl& url, const QString& dataDir, const QString& connectionName,
                  QString* error) {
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
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
    if (url.isPostgres()) {
        db.setDatabaseName(url.name);
        db.setHostName(url.host);
        if (url.port > 0)
            db.setPort(url.port);
        db.setUserName(url.user);
        db.setPassword(url.password);
        db.setConnectOptions(url.connectOptions());
    } else {
        db.setDatabaseName(sqliteFile(url, dataDir));
    }
    if (!db.open()) {
        QString text = db.lastError().text();
        if (!url.password.isEmpty())
            text.replace(url.password, QStringLiteral("***"));
        *error = QStringLiteral("cannot open the database %1: %2").arg(url.text(), text);
        return false;
    }
    QSqlQuery q(db);
    for (const QString& statement : dialect.onOpen()) {
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return migrateDatabase(db, error);
}

void closeDatabase(const QString& connectionName) {
    KeptStatements kept;
    {
        StatementCache& cache = statementCache();
        QMutexLocker lock(&cache.mutex);
        if (auto it = cache.connections.find(connectionName); it != cache.connections.end()) {
            kept = std::move(it->second);
            cache.connections.erase(it);
        }
    }
    kept.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace tolvar::server

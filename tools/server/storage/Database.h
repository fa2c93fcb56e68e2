#pragma once

#include "DatabaseUrl.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tolvar::server {

// How long the game may wait on the database. A statement that waits on a
// lock longer than lockWaitMs fails (SQLite's busy timeout, PostgreSQL's
// lock_timeout) instead of holding up every player, and PostgreSQL ends one
// that runs past statementMs. Opening, migrating and the start's reads wait
// longer: openWaitMs.
struct StorageLimits {
    int lockWaitMs = 50;
    int statementMs = 2000;
    int openWaitMs = 5000;
    int slowMs = 100; // statements that take longer are logged

    // For a one-off run beside the game (--export, --import, --grant): it
    // may wait on a lock as the start does, and a dump's reads take as long
    // as they take (0: no statement limit).
    static StorageLimits offline() { return {5000, 0, 5000, 1000}; }
};

// What went wrong with a statement, as far as the caller must tell apart.
enum class SqlFailure {
    None,
    Constraint, // a unique or foreign key: the caller's "taken"
    Lock,       // waited past the lock or statement limit
    Connection, // the link to the server is gone (or was renewed)
    Other,      // a full disk, a read-only file, anything else
};
SqlFailure classifySqlError(const QSqlError& error, DatabaseUrl::Backend backend);
// The error as a log line or a message shows it: a lock wait past the
// limit named as such.
QString describeSqlError(const QSqlError& error, SqlFailure failure);

// Opens the server's database under its own connection name (so several
// servers can live in one process), creating an SQLite file when new, and
// brings its schema to the latest step. `url` names an SQLite file or a
// PostgreSQL database; an SQLite URL without a file stands for
// tolvar.db in dataDir. Errors never show a password. A connection found
// broken later is opened again the same way (see Statement).
bool openDatabase(const DatabaseUrl& url, const QString& dataDir, const QString& connectionName,
                  QString* error, const StorageLimits& limits = {});
// Drops the connection's kept statements first, so none outlives it.
void closeDatabase(const QString& connectionName);
// Writes into the database and takes the write back: false, with a reason
// an operator can act on, when the file or the server does not take writes
// (a read-only file, a full disk, a read-only role or replica).
bool checkWritable(const QString& connectionName, QString* error);
// Opens the connection again when it no longer answers; false when that
// fails too. Every kept statement is prepared afresh afterwards.
bool reconnectDatabase(const QString& connectionName);

// The SQLite file an SQLite URL stands for.
QString sqliteFile(const DatabaseUrl& url, const QString& dataDir);

// Runs body in one transaction of the connection: committed when body and
// the commit succeed, rolled back otherwise so the next transaction starts
// clean. A transaction that failed because the connection broke is run once
// more on a fresh one. False with the failure in *failure.
bool inTransaction(const QString& connectionName, const std::function<bool()>& body,
                   SqlFailure* failure = nullptr, QString* error = nullptr);

// One use of a statement of an open connection. Each SQL text is prepared
// once per connection and kept until closeDatabase, since preparing costs
// more than most statements do. Values are bound afresh on every use; the
// statement is finished when this goes, so no cursor or lock outlives the
// call, and one that failed is prepared again next time. A text already in
// use further up the stack gets a statement of its own for the while.
//
// Outside a transaction, a statement that fails because the connection
// broke (the server restarted; the statements it had prepared are gone) is
// run once more on a fresh connection. Failures are logged, with a lock
// wait past the limit named as such; so is a statement slower than the
// limits' slowMs.
class Statement {
public:
    struct Kept;

    Statement(const QString& connectionName, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the next placeholder.
    void bind(const QVariant& value) {
        query_->bindValue(bound_, value);
        if (bound_ >= int(values_.size()))
            values_.resize(bound_ + 1);
        values_[bound_++] = value;
    }
    // False when the statement could not be prepared or run; failure() and
    // the query's lastError() say why.
    bool exec();
    SqlFailure failure() const { return failure_; }
    // Why it failed, as a log line or a message shows it: the driver's
    // words, or why the connection could not be opened again.
    const QString& error() const { return error_; }
    // The next row. SQLite reports a statement's failure (a taken key of an
    // INSERT ... RETURNING) only when it steps to the row: failure() is set
    // then too.
    bool next();

    QSqlQuery& query() { return *query_; }
    QSqlQuery* operator->() { return query_; }

private:
    bool attempt();
    void prepare();

    QString connection_;
    QString sql_;
    Kept* kept_ = nullptr;
    std::optional<QSqlQuery> own_; // when the kept one is busy
    QSqlQuery* query_ = nullptr;
    bool prepared_ = false;
    int bound_ = 0;
    std::vector<QVariant> values_; // bound again after a reconnection
    SqlFailure failure_ = SqlFailure::None;
    QString error_;
};

// Runs q; on a failure other than a taken key logs what it stopped (the
// caller tells "taken" apart).
bool runLogged(Statement& q, const QString& what);
// Why q failed, as a log line or a message shows it.
QString failureText(Statement& q);

} // namespace tolvar::server

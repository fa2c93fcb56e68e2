#pragma once

#include "DatabaseUrl.h"

#include <QSqlQuery>
#include <QString>

#include <optional>

namespace tolvar::server {

// Opens the server's database under its own connection name (so several
// servers can live in one process), creating an SQLite file when new, and
// brings its schema to the latest step. `url` names an SQLite file or a
// PostgreSQL database; an SQLite URL without a file stands for
// tolvar.db in dataDir. Errors never show a password.
bool openDatabase(const DatabaseUrl& url, const QString& dataDir, const QString& connectionName,
                  QString* error);
// Drops the connection's kept statements first, so none outlives it.
void closeDatabase(const QString& connectionName);

// The SQLite file an SQLite URL stands for.
QString sqliteFile(const DatabaseUrl& url, const QString& dataDir);

// One use of a statement of an open connection. Each SQL text is prepared
// once per connection and kept until closeDatabase, since preparing costs
// more than most statements do. Values are bound afresh on every use; the
// statement is finished when this goes, so no cursor or lock outlives the
// call, and one that failed is prepared again next time. A text already in
// use further up the stack gets a statement of its own for the while.
class Statement {
public:
    struct Kept;

    Statement(const QString& connectionName, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the next placeholder.
    void bind(const QVariant& value) { query_->bindValue(bound_++, value); }
    // False when the statement could not be prepared or run; the query's
    // lastError() says why.
    bool exec();

    QSqlQuery& query() { return *query_; }
    QSqlQuery* operator->() { return query_; }

private:
    Kept* kept_ = nullptr;
    std::optional<QSqlQuery> own_; // when the kept one is busy
    QSqlQuery* query_ = nullptr;
    bool prepared_ = false;
    int bound_ = 0;
};

} // namespace tolvar::server

#pragma once

#include "storage/DatabaseUrl.h"
#include "support/TestPostgres.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// Tests that run on both storage back-ends take one as their parameter.
enum class StorageBackend { Sqlite, Postgres };
std::string storageBackendName(const ::testing::TestParamInfo<StorageBackend>& info);
void PrintTo(StorageBackend backend, std::ostream* out);

// A new, empty database of one back-end: an SQLite file in a folder of its
// own, or a PostgreSQL database of its own in the test cluster.
class BackendDatabase {
public:
    explicit BackendDatabase(StorageBackend backend);

    // False when PostgreSQL is asked for and there is no cluster.
    bool available() const { return available_; }
    bool mustRun() const { return !postgres_ || postgres_->mustRun(); }
    QString problem() const { return postgres_ ? postgres_->problem() : QString(); }

    const tolvar::server::DatabaseUrl& url() const { return url_; }
    // The data folder (maps; the SQLite file).
    QString dataDir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<tolvar::testing::TestPostgres> postgres_;
    tolvar::server::DatabaseUrl url_;
    bool available_ = true;
};

// Skips the test, or fails it when it must run, when the back-end is missing.
#define REQUIRE_BACKEND(db)                                                                        \
    do {                                                                                           \
        if (!(db).available()) {                                                                   \
            if ((db).mustRun())                                                                    \
                FAIL() << (db).problem().toStdString();                                            \
            GTEST_SKIP() << (db).problem().toStdString();                                          \
        }                                                                                          \
    } while (false)

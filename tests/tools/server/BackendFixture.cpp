/*
 * Names the storage back-ends for test output and prepares the chosen database; SQLite needs
 * nothing here, PostgreSQL a working test instance.
 */
#include "BackendFixture.h"

std::string storageBackendName(const ::testing::TestParamInfo<StorageBackend>& info) {
    return info.param == StorageBackend::Postgres ? "Postgres" : "Sqlite";
}

void PrintTo(StorageBackend backend, std::ostream* out) {
    *out << (backend == StorageBackend::Postgres ? "PostgreSQL" : "SQLite");
}

BackendDatabase::BackendDatabase(StorageBackend backend) {
    if (backend == StorageBackend::Sqlite)
        return; // tolvar.db in the data folder
    postgres_ = std::make_unique<tolvar::testing::TestPostgres>();
    available_ = postgres_->ok();
    QString error;
    // A URL that does not parse makes the back-end count as unavailable too.
    if (available_)
        available_ = tolvar::server::parseDatabaseUrl(postgres_->url(), &url_, &error);
}

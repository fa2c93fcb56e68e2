#pragma once

#include <QString>

namespace tolvar::testing {

// A PostgreSQL database of the test's own, made in the cluster that
// scripts/test starts (its URL in TOLVAR_TEST_POSTGRES) and dropped again
// when this object goes.
//
// Without the variable the tests that need it are skipped, so a plain ctest
// runs anywhere; but under CI (CI set) on a machine that has the
// PostgreSQL server binaries a missing cluster is a failure, not a skip.
class TestPostgres {
public:
    TestPostgres();
    ~TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    bool ok() const { return !url_.isEmpty(); }
    // When not ok: whether the test must fail rather than skip, and why.
    bool mustRun() const { return mustRun_; }
    const QString& problem() const { return problem_; }
    // postgresql://... naming the new database.
    const QString& url() const { return url_; }

    // The cluster's own URL (the variable), empty when unset.
    static QString clusterUrl();

private:
    QString name_;
    QString url_;
    QString problem_;
    bool mustRun_ = false;
};

} // namespace tolvar::testing

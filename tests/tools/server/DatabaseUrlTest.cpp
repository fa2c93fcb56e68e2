// The --database URLs an operator writes, and how they are shown again.

#include "storage/DatabaseUrl.h"

#include <gtest/gtest.h>

using namespace tolvar::server;

namespace database_url_test {

TEST(DatabaseUrl, ReadsEachFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool postgres;
        const char* user;
        const char* password;
        const char* host;
        int port;
        const char* name;
        const char* options;
        const char* shown; // text() as --print-config prints it
    };
    const Case cases[] = {
        {"", false, "", "", "", -1, "", "", "sqlite"},
        {"sqlite", false, "", "", "", -1, "", "", "sqlite"},
        {"sqlite:/var/lib/tolvar/game.db", false, "", "", "", -1, "", "",
         "sqlite:/var/lib/tolvar/game.db"},
        {"postgresql://tolvar@db.example:5433/game", true, "tolvar", "", "db.example", 5433, "game",
         "", "postgresql://tolvar@db.example:5433/game"},
        {"postgres://db.example/game", true, "", "", "db.example", -1, "game", "",
         "postgresql://db.example/game"},
        // A Unix socket folder, percent-encoded or as a query key.
        {"postgresql://tolvar@%2Frun%2Fpostgresql/game", true, "tolvar", "", "/run/postgresql", -1,
         "game", "", "postgresql://tolvar@%2Frun%2Fpostgresql/game"},
        {"postgresql://tolvar@/game?host=/run/postgresql&port=5434", true, "tolvar", "",
         "/run/postgresql", 5434, "game", "", "postgresql://tolvar@%2Frun%2Fpostgresql:5434/game"},
        // The password, also with characters that need encoding, is masked.
        {"postgresql://tolvar:p%40ss%3Aw@[::1]:5432/game?sslmode=require&connect_timeout=5", true,
         "tolvar", "p@ss:w", "::1", 5432, "game", "sslmode=require;connect_timeout=5",
         "postgresql://tolvar:***@[::1]:5432/game?sslmode=require&connect_timeout=5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        DatabaseUrl url;
        QString error;
        ASSERT_TRUE(parseDatabaseUrl(QString::fromUtf8(k.text), &url, &error))
            << error.toStdString();
        EXPECT_EQ(url.isPostgres(), k.postgres);
        EXPECT_EQ(url.user, QString::fromUtf8(k.user));
        EXPECT_EQ(url.password, QString::fromUtf8(k.password));
        EXPECT_EQ(url.host, QString::fromUtf8(k.host));
        EXPECT_EQ(url.port, k.port);
        EXPECT_EQ(url.name, QString::fromUtf8(k.name));
        EXPECT_EQ(url.connectOptions(), QString::fromUtf8(k.options));
        EXPECT_EQ(url.text(), QString::fromUtf8(k.shown));
        // With the password, the text reads back as the same place.
        DatabaseUrl again;
        ASSERT_TRUE(parseDatabaseUrl(url.text(true), &again, &error)) << error.toStdString();
        EXPECT_EQ(again.text(true), url.text(true));
        EXPECT_EQ(again.password, url.password);
    }

    const char* const refused[] = {
        "sqlite:",
        "mysql://root@db/game",
        "postgresql://db.example",           // no database
        "postgresql://db.example/",          // no database
        "postgresql://db.example:http/game", // not a port
        "postgresql://db.example:70000/game",
        "postgresql://[::1/game",
        // A value that would reach libpq as a second option.
        "postgresql://db/game?sslmode=require;host=evil",
        "postgresql://db/game?application_name=a%20b",
    };
    for (const char* text : refused) {
        DatabaseUrl url;
        QString error;
        EXPECT_FALSE(parseDatabaseUrl(QString::fromUtf8(text), &url, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

} // namespace database_url_test

// A database made before the schema steps were numbered opens, gains what
// it lacks and keeps every row.

#include "storage/AccountStore.h"
#include "storage/CharacterStore.h"
#include "storage/ContentStore.h"
#include "storage/Database.h"
#include "storage/Migrations.h"
#include "world/AssetManifest.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

// Builds an old-shaped SQLite file from a fixture script, opens it with the server's own
// openDatabase and reads the rows back through the stores. writeFixture fills the file over a
// connection of its own and lets go of it before the test opens it again under another name. The
// same checks run for two shapes of the file, one as the script leaves it and one with the
// play-state columns dropped, and playStateKept picks the values expected where the two differ.
void ensureCoreApplication();

using namespace tolvar;
using namespace tolvar::server;

namespace legacy_test {

// Writes the fixture's statements into a new SQLite file, then runs the
// extra statements (which turn it into an older shape).
bool writeFixture(const QString& file, const QStringList& extra, QString* error) {
    QFile sql(QStringLiteral(TOLVAR_TEST_SOURCE_DIR
                             "/tests/tools/server/fixtures/unnumbered-schema.sql"));
    if (!sql.open(QIODevice::ReadOnly)) {
        *error = sql.fileName() + QStringLiteral(" is missing");
        return false;
    }
    QStringList statements;
    QString current;
    // Qt's SQLite driver takes one statement per exec, so the script is cut up here. A statement
    // ends only where ';' is the last character of a line, and a comment line is skipped only if
    // "--" starts in its first column.
    for (const QString& line : QString::fromUtf8(sql.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("--")) || line.trimmed().isEmpty())
            continue;
        current += line + u'\n';
        if (line.endsWith(u';')) {
            statements << current;
            current.clear();
        }
    }
    const QString connection = QStringLiteral("legacy-fixture");
    bool ok = true;
    {
        // The handle and the query live in this inner block because removeDatabase must be called
        // after both are gone; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        // The extra statements go last, since they alter tables the script has just made. After
        // the first failure ok stays false and the rest are skipped, so error keeps the message of
        // the statement that failed first.
        for (const QString& s : statements + extra) {
            if (ok && !q.exec(s)) {
                *error = q.lastError().text() + QStringLiteral(" in ") + s;
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// Dropping these columns gives the older shape. Level, map, position and direction are not among
// them, so those must survive in both cases.
const QStringList playColumns = {"started", "hp",     "mp",    "sp",     "str",
                                 "def",     "speed",  "magi",  "exp",    "points",
                                 "pk",      "weapon", "armor", "helmet", "shield"};

TEST(UnnumberedDatabase, OpensAtTheLatestStepWithEveryRow) {
    ensureCoreApplication();
    QStringList beforePlayState;
    for (const QString& column : playColumns)
        beforePlayState << QStringLiteral("ALTER TABLE characters DROP COLUMN ") + column;
    struct Case {
        const char* name;
        QStringList extra;
        bool playStateKept;
    };
    const Case cases[] = {
        {"as the last unnumbered server left it", {}, true},
        {"from before the play state was saved", beforePlayState, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new directory for each case, so the second does not open the file the first has
        // already upgraded.
        QTemporaryDir dir;
        QString error;
        ASSERT_TRUE(writeFixture(dir.filePath(QStringLiteral("tolvar.db")), k.extra, &error))
            << error.toStdString();

        const QString connection = QStringLiteral("legacy-test");
        ASSERT_TRUE(openDatabase(DatabaseUrl{}, dir.path(), connection, &error))
            << error.toStdString();
        {
            QSqlQuery q(QSqlDatabase::database(connection));
            // Both numbers must equal the latest step: a database merely marked as being at the
            // last step would have the right maximum but a count of 1.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*), MAX(version) FROM "
                                              "schema_migrations")) &&
                        q.next());
            EXPECT_EQ(q.value(0).toInt(), latestSchemaVersion());
            EXPECT_EQ(q.value(1).toInt(), latestSchemaVersion());
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        }

        AccountStore accounts(connection);
        const std::optional<Account> alice = accounts.find(QStringLiteral("alice"));
        ASSERT_TRUE(alice);
        // The lengths are given because the bytes include zeros. Without them QByteArray would
        // stop at the first zero, leaving this salt empty and the digest one byte short.
        EXPECT_EQ(alice->password.salt, QByteArray("\x00\xff\x10", 3));
        EXPECT_EQ(alice->password.digest, QByteArray("\xde\xad\xbe\xef\x00", 5));
        EXPECT_EQ(alice->access, 3);
        EXPECT_TRUE(accounts.isBanned(QStringLiteral("Mallory")));
        EXPECT_EQ(accounts.setting(QStringLiteral("motd"), QString()),
                  QStringLiteral("Welcome back"));

        CharacterStore characters(connection);
        const auto listed = characters.list(alice->id);
        ASSERT_TRUE(listed[0]);
        ASSERT_TRUE(listed[2]);
        CharacterRecord arn = *listed[0];
        ASSERT_TRUE(characters.loadInventory(arn));
        EXPECT_EQ(std::tie(arn.level, arn.map, arn.x, arn.y, arn.dir),
                  std::make_tuple(7, 2, 10, 6, 3));
        // With the columns dropped, the saved values are gone, so the upgraded row must read as
        // not started with 0 experience instead of 1234.
        EXPECT_EQ(arn.started, k.playStateKept);
        EXPECT_EQ(arn.exp, k.playStateKept ? 1234 : 0);
        EXPECT_EQ(arn.inventory[24].Num, 1);
        EXPECT_EQ(arn.inventory[24].Value, 250);
        EXPECT_EQ(arn.spells[3], 5);
        // New rows take ids after the old ones.
        qint64 id = 0;
        ASSERT_TRUE(accounts.create(QStringLiteral("dora"), {"s", 1000, "d"}, &id));
        EXPECT_EQ(id, 3);

        // The stored definitions stay the source: an edit made then survives.
        GameContent content(AssetManifest::builtIn());
        ContentStore store(connection);
        // content starts with the built-in definitions, so the edited name can only be seen if
        // open puts the stored ones in their place.
        ASSERT_TRUE(store.open(content, &error)) << error.toStdString();
        ASSERT_TRUE(content.item(1));
        EXPECT_EQ(content.item(1)->Name.trimmed(), QStringLiteral("Old Sword"));
        // The next case opens its own file under the same connection name, so this one has to be
        // closed first.
        closeDatabase(connection);
    }
}

} // namespace legacy_test

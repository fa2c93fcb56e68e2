// --export and --import: a dump carries every table from one back-end to
// the other and back unchanged, and a bad or misplaced dump changes nothing.

#include "storage/DatabaseDump.h"
#include "BackendFixture.h"
#include "storage/AccountStore.h"
#include "storage/CharacterStore.h"
#include "storage/ContentStore.h"
#include "storage/Database.h"
#include "storage/SqlDialect.h"
#include "support/ServerProcess.h"
#include "world/AssetManifest.h"
#include "world/StarterContent.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

void ensureCoreApplication();

using namespace tolvar;
using namespace tolvar::server;

namespace dump_test {

// An open database of one back-end, closed again with the object.
struct OpenDatabase {
    explicit OpenDatabase(StorageBackend backend, const QString& name)
        : db(backend), connection(name) {}
    ~OpenDatabase() { closeDatabase(connection); }
    bool open(QString* error) { return openDatabase(db.url(), db.dataDir(), connection, error); }
    BackendDatabase db;
    QString connection;
};

// Accounts with binary digests, characters with items and spells, a ban, a
// setting and the built-in definitions: a row in every table.
void fill(const QString& connection) {
    AccountStore accounts(connection);
    CharacterStore characters(connection);
    qint64 alice = 0, bob = 0;
    ASSERT_TRUE(accounts.create(QStringLiteral("Alice"),
                                {QByteArray("\x00\x01\xfe", 3), 1000, QByteArray(32, '\xff')},
                                &alice));
    ASSERT_TRUE(accounts.create(QStringLiteral("bob"), {"s", 600000, "d"}, &bob));
    ASSERT_TRUE(accounts.setAccess(alice, 4));
    for (const auto& [account, slot, name] :
         {std::tuple{alice, 1, "Arn"}, std::tuple{alice, 3, "Bree"}, std::tuple{bob, 2, "Cole"}}) {
        CharacterRecord c;
        c.accountId = account;
        c.slot = slot;
        c.name = QString::fromLatin1(name);
        ASSERT_TRUE(characters.create(c));
        c.exp = 123456789;
        c.started = true;
        c.inventory[1] = {2, 1, 99};
        c.inventory[MAX_INV] = {3, 50000, -1};
        c.spells[1] = 4;
        ASSERT_TRUE(characters.save(c));
    }
    ASSERT_TRUE(
        accounts.ban(QStringLiteral("Mallory"), QStringLiteral("Mal"), QStringLiteral("Alice")));
    ASSERT_TRUE(accounts.setSetting(QStringLiteral("motd"), QStringLiteral("Hello, \"world\"")));
    const AssetManifest assets = AssetManifest::builtIn();
    GameContent content(assets);
    addStarterShopsAndSpells(content, assets);
    ContentStore store(connection);
    QString error;
    ASSERT_TRUE(store.open(content, &error)) << error.toStdString();
}

TEST(DatabaseDump, RoundTripSqliteToPostgresAndBack) {
    ensureCoreApplication();
    OpenDatabase first(StorageBackend::Sqlite, QStringLiteral("dump-first"));
    OpenDatabase middle(StorageBackend::Postgres, QStringLiteral("dump-middle"));
    OpenDatabase last(StorageBackend::Sqlite, QStringLiteral("dump-last"));
    REQUIRE_BACKEND(middle.db);
    QString error;
    for (OpenDatabase* d : {&first, &middle, &last})
        ASSERT_TRUE(d->open(&error)) << error.toStdString();
    fill(first.connection);
    if (HasFatalFailure())
        return;

    QByteArray fromFirst, fromMiddle, fromLast;
    ASSERT_TRUE(exportDatabase(first.connection, &fromFirst, &error)) << error.toStdString();
    ASSERT_TRUE(importDatabase(middle.connection, fromFirst, &error)) << error.toStdString();
    ASSERT_TRUE(exportDatabase(middle.connection, &fromMiddle, &error)) << error.toStdString();
    ASSERT_TRUE(importDatabase(last.connection, fromMiddle, &error)) << error.toStdString();
    ASSERT_TRUE(exportDatabase(last.connection, &fromLast, &error)) << error.toStdString();
    EXPECT_EQ(fromMiddle, fromFirst);
    EXPECT_EQ(fromLast, fromFirst);

    // Every table holds rows in the dump, so none went by unchecked.
    const QJsonArray tables = QJsonDocument::fromJson(fromFirst).object()["tables"].toArray();
    ASSERT_EQ(tables.size(), dumpedTables().size());
    for (const QJsonValue& t : tables)
        EXPECT_FALSE(t.toObject()["rows"].toArray().isEmpty())
            << t["name"].toString().toStdString();

    // On the imported database the stores work as before: a login finds the
    // digest, and new rows take ids after the imported ones.
    for (OpenDatabase* d : {&middle, &last}) {
        AccountStore accounts(d->connection);
        const std::optional<Account> alice = accounts.find(QStringLiteral("alice"));
        ASSERT_TRUE(alice);
        EXPECT_EQ(alice->password.digest, QByteArray(32, '\xff'));
        qint64 id = 0;
        ASSERT_TRUE(accounts.create(QStringLiteral("dora"), {"s", 1000, "d"}, &id));
        EXPECT_EQ(id, 3);
        CharacterStore characters(d->connection);
        CharacterRecord c;
        c.accountId = id;
        c.slot = 1;
        c.name = QStringLiteral("Dee");
        ASSERT_TRUE(characters.create(c));
        EXPECT_EQ(c.id, 4);
    }
}

class DumpRefusal : public ::testing::TestWithParam<StorageBackend> {};

TEST_P(DumpRefusal, ABadDumpOrAFullDatabaseChangesNothing) {
    ensureCoreApplication();
    OpenDatabase source(StorageBackend::Sqlite, QStringLiteral("refusal-source"));
    OpenDatabase target(GetParam(), QStringLiteral("refusal-target"));
    REQUIRE_BACKEND(target.db);
    QString error;
    ASSERT_TRUE(source.open(&error)) << error.toStdString();
    ASSERT_TRUE(target.open(&error)) << error.toStdString();
    fill(source.connection);
    if (HasFatalFailure())
        return;
    QByteArray dump;
    ASSERT_TRUE(exportDatabase(source.connection, &dump, &error));

    // Each case edits the good dump.
    auto edited = [&](const std::function<void(QJsonObject&)>& change) {
        QJsonObject root = QJsonDocument::fromJson(dump).object();
        change(root);
        return QJsonDocument(root).toJson();
    };
    auto editTable = [&](int index, const std::function<void(QJsonObject&)>& change) {
        return edited([&](QJsonObject& root) {
            QJsonArray tables = root["tables"].toArray();
            QJsonObject table = tables[index].toObject();
            change(table);
            tables[index] = table;
            root["tables"] = tables;
        });
    };
    auto cellOfFirstRow = [&](int column, const QJsonValue& value) {
        return [=](QJsonObject& table) {
            QJsonArray rows = table["rows"].toArray();
            QJsonArray row = rows[0].toArray();
            row[column] = value;
            rows[0] = row;
            table["rows"] = rows;
        };
    };
    const struct {
        const char* name;
        QByteArray dump;
    } cases[] = {
        {"not JSON", "{\"format\": "},
        {"another format", edited([](QJsonObject& r) { r["format"] = "something else"; })},
        {"another schema step", edited([](QJsonObject& r) { r["schema"] = 99; })},
        {"an unknown table", editTable(0, [](QJsonObject& t) { t["name"] = "passwords"; })},
        {"an unknown column", editTable(0,
                                        [](QJsonObject& t) {
                                            QJsonArray c = t["columns"].toArray();
                                            c[1] = "nickname";
                                            t["columns"] = c;
                                        })},
        {"text for a number", editTable(0, cellOfFirstRow(0, "one"))},
        {"a fraction for a number", editTable(0, cellOfFirstRow(0, 1.5))},
        {"bad base64", editTable(0, cellOfFirstRow(3, "***"))},
        {"a short row", editTable(0,
                                  [](QJsonObject& t) {
                                      QJsonArray rows = t["rows"].toArray();
                                      QJsonArray row = rows[0].toArray();
                                      row.removeLast();
                                      rows[0] = row;
                                      t["rows"] = rows;
                                  })},
        // A later row breaks a key: the rows before it go back too.
        {"a duplicate name", editTable(0,
                                       [](QJsonObject& t) {
                                           QJsonArray rows = t["rows"].toArray();
                                           QJsonArray row = rows[1].toArray();
                                           row[2] = rows[0].toArray()[2];
                                           rows[1] = row;
                                           t["rows"] = rows;
                                       })},
    };
    QSqlDatabase db = QSqlDatabase::database(target.connection);
    auto accountRows = [&] {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM accounts")) && q.next()
                   ? q.value(0).toInt()
                   : -1;
    };
    for (const auto& k : cases) {
        EXPECT_FALSE(importDatabase(target.connection, k.dump, &error)) << k.name;
        EXPECT_FALSE(error.isEmpty()) << k.name;
        EXPECT_EQ(accountRows(), 0) << k.name;
    }
    ASSERT_TRUE(importDatabase(target.connection, dump, &error)) << error.toStdString();
    EXPECT_EQ(accountRows(), 2);
    EXPECT_FALSE(importDatabase(target.connection, dump, &error)); // never merges
    EXPECT_TRUE(error.contains(QStringLiteral("already holds"))) << error.toStdString();
    EXPECT_EQ(accountRows(), 2);

    // The dump covers every table of the schema but the steps' own record.
    QSet<QString> tables;
    for (const QString& t : db.tables())
        tables.insert(t.toLower());
    tables.remove(QStringLiteral("schema_migrations"));
    EXPECT_EQ(tables, QSet<QString>(dumpedTables().begin(), dumpedTables().end()));
}

INSTANTIATE_TEST_SUITE_P(Backends, DumpRefusal,
                         ::testing::Values(StorageBackend::Sqlite, StorageBackend::Postgres),
                         storageBackendName);

} // namespace dump_test

namespace dump_test {

// The program's --export and --import, from an SQLite data folder into a new
// database of each back-end and out again.
class DumpProgram : public ::testing::TestWithParam<StorageBackend> {};

TEST_P(DumpProgram, ExportThenImportIntoANewDatabase) {
    ensureCoreApplication();
    OpenDatabase source(StorageBackend::Sqlite, QStringLiteral("program-source"));
    BackendDatabase target(GetParam());
    REQUIRE_BACKEND(target);
    QString error;
    ASSERT_TRUE(source.open(&error)) << error.toStdString();
    fill(source.connection);
    if (HasFatalFailure())
        return;
    QByteArray expected;
    ASSERT_TRUE(exportDatabase(source.connection, &expected, &error));
    closeDatabase(source.connection);

    const QString program = tolvar::testing::ServerProcess::ProgramPath();
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const QString file = target.dataDir() + QStringLiteral("/export.json");
    const QStringList from = {QStringLiteral("--data"), source.db.dataDir()};
    // A new SQLite file beside the target's folder, or its PostgreSQL database.
    const QString url =
        GetParam() == StorageBackend::Sqlite
            ? QStringLiteral("sqlite:") + target.dataDir() + QStringLiteral("/moved.db")
            : target.url().text(true);
    const QStringList to = {QStringLiteral("--data"), target.dataDir(),
                            QStringLiteral("--database"), url};

    auto [code, log] = run(from + QStringList{QStringLiteral("--export"), file});
    ASSERT_EQ(code, 0) << log.toStdString();
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    std::tie(code, log) = run(to + QStringList{QStringLiteral("--import"), file});
    ASSERT_EQ(code, 0) << log.toStdString();
    std::tie(code, log) = run(to + QStringList{QStringLiteral("--import"), file});
    EXPECT_EQ(code, 1); // into a database that holds rows now
    EXPECT_TRUE(log.contains(QStringLiteral("already holds"))) << log.toStdString();

    QProcess out;
    out.start(program, to + QStringList{QStringLiteral("--export"), QStringLiteral("-")});
    ASSERT_TRUE(out.waitForFinished(30000));
    EXPECT_EQ(out.exitCode(), 0);
    EXPECT_EQ(out.readAllStandardOutput(), expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, DumpProgram,
                         ::testing::Values(StorageBackend::Sqlite, StorageBackend::Postgres),
                         storageBackendName);

} // namespace dump_test

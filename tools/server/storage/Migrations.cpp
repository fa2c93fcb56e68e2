/*
 * Builds the database schema in numbered steps and brings an existing database up to the newest
 * one. migrateDatabase first adopts a database without step numbers, then creates
 * schema_migrations, reads the highest recorded step and runs the later ones in list order. A step
 * function only returns its SQL as a list of statements, with types asked of the dialect;
 * migrateDatabase executes them together with the record of the step in one transaction. Failures
 * travel up as false with the reason in error, which must not be null.
 */
#include "Migrations.h"

#include "app/ServerLog.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tolvar::server {

namespace {

// The play-state columns of characters, all INTEGER NOT NULL DEFAULT 0.
const QStringList playColumns = {"started", "hp",     "mp",    "sp",     "str",
                                 "def",     "speed",  "magi",  "exp",    "points",
                                 "pk",      "weapon", "armor", "helmet", "shield"};

// Statements run in list order, so accounts comes before characters, and characters before the two
// tables that refer to it. IF NOT EXISTS lets this step pass over the tables of an adopted
// database, leaving them and their rows as they are.
QStringList accountsAndCharacters(const SqlDialect& d) {
    QString characters = QStringLiteral("CREATE TABLE IF NOT EXISTS characters (") +
                         d.idColumn(QStringLiteral("id")) +
                         QStringLiteral(", account_id %1 NOT NULL REFERENCES accounts(id) "
                                        "ON DELETE CASCADE,"
                                        " slot INTEGER NOT NULL,"
                                        " name TEXT NOT NULL,"
                                        " name_key TEXT NOT NULL UNIQUE,"
                                        " class INTEGER NOT NULL,"
                                        " sex INTEGER NOT NULL,"
                                        " level INTEGER NOT NULL,"
                                        " sprite INTEGER NOT NULL,"
                                        " map INTEGER NOT NULL,"
                                        " x INTEGER NOT NULL,"
                                        " y INTEGER NOT NULL,"
                                        " dir INTEGER NOT NULL,")
                             .arg(d.bigintType());
    // Each column brings its own trailing comma, which the UNIQUE constraint after the loop relies
    // on: " started INTEGER NOT NULL DEFAULT 0," and so on. The constraint has to stay last, since
    // SQL takes table constraints after the columns. It allows one character per slot of an
    // account.
    for (const QString& column : playColumns)
        characters += u' ' + column + QStringLiteral(" INTEGER NOT NULL DEFAULT 0,");
    characters += QStringLiteral(" UNIQUE (account_id, slot))");
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS accounts (") + d.idColumn(QStringLiteral("id")) +
            QStringLiteral(", name TEXT NOT NULL,"
                           " name_key TEXT NOT NULL UNIQUE,"
                           " salt %1 NOT NULL,"
                           " iterations INTEGER NOT NULL,"
                           " digest %1 NOT NULL,"
                           " access INTEGER NOT NULL DEFAULT 0)")
                .arg(d.blobType()),
        characters,
        QStringLiteral("CREATE TABLE IF NOT EXISTS bans ("
                       " account_key TEXT PRIMARY KEY,"
                       " account TEXT NOT NULL,"
                       " character TEXT NOT NULL,"
                       " banned_by TEXT NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS character_items ("
                       " character_id %1 NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
                       " slot INTEGER NOT NULL,"
                       " item INTEGER NOT NULL,"
                       " value INTEGER NOT NULL,"
                       " durability INTEGER NOT NULL,"
                       " PRIMARY KEY (character_id, slot))")
            .arg(d.bigintType()),
        QStringLiteral("CREATE TABLE IF NOT EXISTS character_spells ("
                       " character_id %1 NOT NULL REFERENCES characters(id) ON DELETE CASCADE,"
                       " slot INTEGER NOT NULL,"
                       " spell INTEGER NOT NULL,"
                       " PRIMARY KEY (character_id, slot))")
            .arg(d.bigintType()),
    };
}

// Joins the column definitions with commas, number first, then the text columns, then the
// integers. With name and pic the result reads (number INTEGER PRIMARY KEY,name TEXT NOT NULL,pic
// INTEGER NOT NULL). No column but the key may be left out of an insert, as none has a default.
QString contentTable(const QString& table, const QStringList& textColumns,
                     const QStringList& intColumns) {
    QStringList defs = {QStringLiteral("number INTEGER PRIMARY KEY")};
    for (const QString& c : textColumns)
        defs << c + QStringLiteral(" TEXT NOT NULL");
    for (const QString& c : intColumns)
        defs << c + QStringLiteral(" INTEGER NOT NULL");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, defs.join(u','));
}

// The item, NPC, shop and spell definitions: a column per wire field, in
// the fields' order (the content store checks that they still agree).
QStringList contentDefinitions(const SqlDialect&) {
    // Ends with 33 names: fixes_items, then four for each of the 8 trades, grouped by trade:
    // give_item_1, give_value_1, get_item_1, get_value_1, give_item_2 and so on. The 8 belongs to
    // this step; a different number of trades needs a new step, not an edit here.
    QStringList shopInts = {QStringLiteral("fixes_items")};
    for (int k = 1; k <= 8; ++k) // the trades of a shop at the time of this step
        for (const char* column : {"give_item_", "give_value_", "get_item_", "get_value_"})
            shopInts << QLatin1String(column) + QString::number(k);
    return {
        contentTable(QStringLiteral("items"), {QStringLiteral("name")},
                     {"pic", "type", "data1", "data2", "data3"}),
        contentTable(QStringLiteral("npcs"), {"name", "attack_say"},
                     {"sprite", "spawn_secs", "behavior", "range", "drop_chance", "drop_item",
                      "drop_item_value", "str", "def", "speed", "magi"}),
        contentTable(QStringLiteral("shops"), {"name", "join_say", "leave_say"}, shopInts),
        contentTable(
            QStringLiteral("spells"), {QStringLiteral("name")},
            {"pic", "mp_req", "class_req", "level_req", "type", "data1", "data2", "data3"}),
    };
}

// Quotes only the first 120 characters of a failed statement, enough to tell which table it was
// for without putting a whole CREATE TABLE in the message.
bool exec(QSqlQuery& q, const QString& statement, QString* error) {
    if (q.exec(statement))
        return true;
    *error = q.lastError().text() + QStringLiteral(" (in: ") + statement.left(120) + u')';
    return false;
}

// A database of the server from before the steps were numbered: SQLite,
// with accounts but no schema_migrations, and maybe without the play-state
// columns that came later. It gains those; the first two steps then find
// their tables in place and are recorded.
bool adoptUnnumbered(QSqlDatabase& db, const SqlDialect& d, QString* error) {
    // A database without accounts is new, and one with schema_migrations is already numbered;
    // neither needs adopting, so both count as success.
    if (!d.hasTable(db, QStringLiteral("accounts")) ||
        d.hasTable(db, QStringLiteral("schema_migrations")))
        return true;
    if (!d.hasTable(db, QStringLiteral("characters")))
        return true; // the first step creates it whole
    const QStringList have = d.columns(db, QStringLiteral("characters"));
    QSqlQuery q(db);
    for (const QString& column : playColumns) {
        // Column names in SQL ignore case, so a column stored as HP must count as hp; adding it
        // again would fail.
        if (have.contains(column, Qt::CaseInsensitive))
            continue;
        // Existing rows get 0 from the default, without which a NOT NULL column could not be added
        // to them. No transaction is opened here: if a later column fails, those already added
        // stay, and the next run skips them.
        if (!exec(q,
                  QStringLiteral("ALTER TABLE characters ADD COLUMN %1 INTEGER NOT NULL DEFAULT 0")
                      .arg(column),
                  error))
            return false;
    }
    qCInfo(lcServer) << "taking over a database from before numbered schema steps";
    return true;
}

} // namespace

// Keep the list in ascending version order: latestSchemaVersion reads the last entry, and
// migrateDatabase runs the steps as they stand here.
const QList<Migration>& migrations() {
    static const QList<Migration> all = {
        {1, QStringLiteral("accounts, characters, bans and settings"), accountsAndCharacters},
        {2, QStringLiteral("item, NPC, shop and spell definitions"), contentDefinitions},
    };
    return all;
}

int latestSchemaVersion() {
    return migrations().constLast().version;
}

int schemaVersion(const QSqlDatabase& db) {
    const SqlDialect d = SqlDialect::of(db);
    if (!d.hasTable(db, QStringLiteral("schema_migrations")))
        return 0;
    QSqlQuery q(db);
    // MAX over an empty table still returns one row, holding NULL, which toInt turns into 0: a
    // table with no steps recorded counts as a new database.
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM schema_migrations")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool migrateDatabase(QSqlDatabase& db, QString* error) {
    const SqlDialect d = SqlDialect::of(db);
    QSqlQuery q(db);
    // Adoption must come before the CREATE TABLE, because a missing schema_migrations is how an
    // unnumbered database is recognised. If adoption fails, the table is not created, so the next
    // start tries again.
    if (!adoptUnnumbered(db, d, error) ||
        !exec(q,
              QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                             " version INTEGER PRIMARY KEY,"
                             " title TEXT NOT NULL,"
                             " applied_at TEXT NOT NULL)"),
              error))
        return false;
    const int found = schemaVersion(db);
    if (found < 0) {
        *error = QStringLiteral("cannot read schema_migrations: ") + q.lastError().text();
        return false;
    }
    // With steps 1 and 2 known, a database at step 3 is refused before any step runs.
    if (found > latestSchemaVersion()) {
        *error = QStringLiteral("the database is at schema step %1, newer than this server "
                                "knows (%2): run a newer tolvar-server")
                     .arg(found)
                     .arg(latestSchemaVersion());
        return false;
    }
    for (const Migration& m : migrations()) {
        if (m.version <= found)
            continue;
        if (!db.transaction()) {
            *error = db.lastError().text();
            return false;
        }
        bool ok = true;
        // Once ok is false the remaining statements are skipped, so error keeps the first failure.
        for (const QString& statement : d.lockForMigration())
            ok = ok && exec(q, statement, error);
        // Another server may have run this step while this one waited.
        if (ok && schemaVersion(db) >= m.version) {
            // No step was run here; the commit only ends the transaction so that the next step can
            // begin its own.
            db.commit();
            continue;
        }
        for (const QString& statement : m.statements(d))
            ok = ok && exec(q, statement, error);
        if (ok) {
            q.prepare(QStringLiteral(
                "INSERT INTO schema_migrations (version, title, applied_at) VALUES (?, ?, ?)"));
            q.addBindValue(m.version);
            q.addBindValue(m.title);
            q.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            ok = q.exec();
            if (!ok)
                *error = q.lastError().text();
        }
        if (!ok || !db.commit()) {
            // With ok still true it was the commit that failed, and its reason is fetched before
            // rollback can replace it.
            if (ok)
                *error = db.lastError().text();
            db.rollback();
            *error = QStringLiteral("schema step %1 (%2) failed: %3")
                         .arg(m.version)
                         .arg(m.title, *error);
            return false;
        }
        qCInfo(lcServer).noquote() << "database: schema step" << m.version << "-" << m.title;
    }
    return true;
}

} // namespace tolvar::server

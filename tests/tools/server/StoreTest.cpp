// The stores on both back-ends: the same cases against SQLite and
// PostgreSQL, each on a new database.

#include "BackendFixture.h"
#include "storage/AccountStore.h"
#include "storage/CharacterStore.h"
#include "storage/ContentStore.h"
#include "storage/Database.h"
#include "storage/Migrations.h"
#include "world/AssetManifest.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

// Runs one set of storage cases on each back-end, with the test parameter choosing SQLite or
// PostgreSQL. The fixture opens a database under a fixed connection name, and its stores are given
// that name rather than the connection itself, so a test can close and reopen the database and go
// on with the same store objects. Most cases follow one path: write through a store, reopen or use
// a second store, then compare what comes back. Where a store's own view is not enough, plain SQL
// on the same connection changes or counts the rows directly.
void ensureCoreApplication();

using namespace tolvar;
using namespace tolvar::server;

namespace store_test {

// The stores are members, so they are constructed before SetUp() opens the database. They may
// therefore do no more with the connection name in their constructors than keep it.
class Stores : public ::testing::TestWithParam<StorageBackend> {
protected:
    void SetUp() override {
        // Comes before any database work, because Qt loads its SQL drivers as plugins and expects
        // an application object to exist by then.
        ensureCoreApplication();
        REQUIRE_BACKEND(db);
        open();
    }
    void TearDown() override { closeDatabase(connection); }

    // A failed assertion leaves open() alone, not its caller. In SetUp() that is enough for
    // GoogleTest to skip the test body, but after reopen() the test runs on to its next statement.
    void open() {
        QString error;
        ASSERT_TRUE(openDatabase(db.url(), db.dataDir(), connection, &error))
            << error.toStdString();
    }
    // Closes and opens again: what a restart of the server reads back.
    void reopen() {
        closeDatabase(connection);
        open();
    }
    // Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions need a function that
    // returns void. The id starts at 0, a value the first test shows a created account does not
    // get.
    qint64 newAccount(const QString& name) {
        qint64 id = 0;
        EXPECT_TRUE(accounts.create(name, {"salt", 1000, "digest"}, &id));
        return id;
    }
    // Gives the first column of the first row, so it suits counts and maximums. The query is local
    // and is released on return, which leaves nothing reading when a test closes the connection.
    qint64 scalar(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(connection));
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toLongLong();
    }

    BackendDatabase db{GetParam()};
    // Must stay above the two stores: members are initialised in the order they are declared, and
    // both stores take this name.
    const QString connection = QStringLiteral("store-test");
    AccountStore accounts{connection};
    CharacterStore characters{connection};
};

// Names are unique and looked up without regard to case, yet come back as first written. The
// digest arrays are given explicit lengths because their literals hold zero bytes: measured as a C
// string, the salt would have length 0 instead of 3.
TEST_P(Stores, AccountsAreFoundWithoutRegardToCaseAndKeepTheirBytes) {
    // Bytes a text column would mangle: a zero, a high byte.
    const PasswordDigest password{QByteArray("\x00\xff\x10", 3), 1234,
                                  QByteArray("\xde\xad\x00\xbe\xef", 5)};
    qint64 id = 0;
    ASSERT_TRUE(accounts.create(QStringLiteral("Alice"), password, &id));
    EXPECT_GT(id, 0);
    EXPECT_FALSE(accounts.create(QStringLiteral("ALICE"), password)); // the name is taken
    const qint64 bob = newAccount(QStringLiteral("bob"));
    EXPECT_NE(bob, id);

    // From here on the values can come only from what was written to the database.
    reopen();
    std::optional<Account> a = accounts.find(QStringLiteral("aLiCe"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, id);
    EXPECT_EQ(a->name, QStringLiteral("Alice"));
    EXPECT_EQ(a->password.salt, password.salt);
    EXPECT_EQ(a->password.iterations, 1234);
    EXPECT_EQ(a->password.digest, password.digest);
    // create() is given no access level, so this is the level a new account starts with.
    EXPECT_EQ(a->access, 0);

    ASSERT_TRUE(accounts.setPassword(id, {"s2", 600000, "d2"}));
    ASSERT_TRUE(accounts.setAccess(id, 4));
    a = accounts.findById(id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->password.iterations, 600000);
    EXPECT_EQ(a->password.digest, QByteArray("d2"));
    EXPECT_EQ(a->access, 4);

    EXPECT_TRUE(accounts.remove(id));
    // Removing reports whether there was a row to remove, so the second call fails. setAccess()
    // below fails for the same reason, while bob's account stays.
    EXPECT_FALSE(accounts.remove(id));
    EXPECT_FALSE(accounts.find(QStringLiteral("alice")));
    EXPECT_FALSE(accounts.setAccess(id, 1));
    EXPECT_TRUE(accounts.find(QStringLiteral("BOB")));
}

// Sets each stored field to a value of its own, several of them at the edge of their range, so
// that a swapped or narrowed column shows up in the comparison.
TEST_P(Stores, ACharacterIsSavedWholeAndReadBackAfterARestart) {
    const qint64 account = newAccount(QStringLiteral("alice"));
    CharacterRecord c;
    c.accountId = account;
    c.slot = 2;
    c.name = QStringLiteral("Arn");
    c.classNumber = 2;
    c.sex = 1;
    c.sprite = 7;
    c.map = 1;
    c.x = 4;
    c.y = 5;
    // create() also fills in c.id, and the later save() relies on it to find the row.
    ASSERT_TRUE(characters.create(c));
    ASSERT_GT(c.id, 0);

    c.level = 9;
    c.map = 3;
    c.x = 0;
    c.y = 14;
    c.dir = 2;
    c.started = true;
    c.pk = true;
    c.hp = 55;
    c.mp = 21;
    c.sp = 30;
    c.str = 11;
    c.def = 12;
    c.speed = 13;
    c.magi = 14;
    c.exp = 2000000000; // near the top of 32 bits
    c.points = 3;
    // The entries run from 0 up to MAX_INV, so both ends of the range have to survive.
    c.equipment = {1, 2, 0, MAX_INV};
    c.inventory[1] = {3, 1, 50};
    c.inventory[2] = {2, 0, -1};
    // Inventory slots count from 1 to MAX_INV, which makes this the last one. 32767 is the largest
    // signed 16-bit value, and the -1 above checks that the sign is kept.
    c.inventory[MAX_INV] = {1, 250000, 32767};
    c.spells[0] = 2;
    // Spells, unlike the inventory, count from 0, so these two are the first and the last entry.
    c.spells[MAX_PLAYER_SPELLS - 1] = 5;
    ASSERT_TRUE(characters.save(c));

    reopen();
    // The list is indexed from 0 while slots count from 1: the character in slot 2 is found at
    // listed[1], and its neighbours are empty.
    const auto listed = characters.list(account);
    EXPECT_FALSE(listed[0]);
    EXPECT_FALSE(listed[2]);
    ASSERT_TRUE(listed[1]);
    CharacterRecord back = *listed[1];
    // Loading what a character carries is a step of its own after list() or findByName(), and has
    // to come before the inventory and spells are compared.
    ASSERT_TRUE(characters.loadInventory(back));
    EXPECT_EQ(back.id, c.id);
    EXPECT_EQ(back.name, QStringLiteral("Arn"));
    EXPECT_EQ(std::tie(back.classNumber, back.sex, back.sprite, back.level, back.map, back.x,
                       back.y, back.dir),
              std::tie(c.classNumber, c.sex, c.sprite, c.level, c.map, c.x, c.y, c.dir));
    EXPECT_TRUE(back.started);
    EXPECT_TRUE(back.pk);
    EXPECT_EQ(std::tie(back.hp, back.mp, back.sp, back.str, back.def, back.speed, back.magi,
                       back.exp, back.points),
              std::tie(c.hp, c.mp, c.sp, c.str, c.def, c.speed, c.magi, c.exp, c.points));
    EXPECT_EQ(back.equipment, c.equipment);
    for (int slot = 1; slot <= MAX_INV; ++slot) {
        EXPECT_EQ(back.inventory[slot].Num, c.inventory[slot].Num) << "slot " << slot;
        EXPECT_EQ(back.inventory[slot].Value, c.inventory[slot].Value) << "slot " << slot;
        EXPECT_EQ(back.inventory[slot].Dur, c.inventory[slot].Dur) << "slot " << slot;
    }
    EXPECT_EQ(back.spells, c.spells);

    // A later save replaces the inventory and the spells, not adds to them.
    c.inventory = {};
    c.inventory[7] = {4, 1, 1};
    c.spells = {};
    ASSERT_TRUE(characters.save(c));
    std::optional<CharacterRecord> found = characters.findByName(QStringLiteral("ARN"));
    ASSERT_TRUE(found);
    ASSERT_TRUE(characters.loadInventory(*found));
    // A Num of 0 marks an empty slot, so the item saved here earlier is gone.
    EXPECT_EQ(found->inventory[1].Num, 0);
    EXPECT_EQ(found->inventory[7].Num, 4);
    EXPECT_EQ(found->spells[0], 0);
}

// A first save lets the store know what the database holds. Each case then spoils all three tables
// with plain SQL, changes some parts of the record and saves again: a part that was written gets
// its old values back, and a part that was skipped still shows the spoiled ones.
TEST_P(Stores, ASaveGivenWhatIsStoredWritesTheChangedPartsOnly) {
    CharacterRecord c;
    c.accountId = newAccount(QStringLiteral("carol"));
    c.slot = 1;
    c.name = QStringLiteral("Cal");
    ASSERT_TRUE(characters.create(c));
    c.sprite = 7;
    c.inventory[1] = {3, 10, 5};
    c.spells[0] = 2;
    ASSERT_TRUE(characters.save(c));

    struct Case {
        const char* name;
        bool row, items, spells;
    };
    // In the "row" case only the level changes, so the sprite returns to 7 while the item value
    // stays 99 and the spell stays 9. "nothing" must leave all three spoiled values in place.
    const Case cases[] = {
        {"nothing", false, false, false}, {"row", true, false, false},
        {"items", false, true, false},    {"spells", false, false, true},
        {"all", true, true, true},
    };
    const QString id = QString::number(c.id);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Changed behind the store's back: a part saved anew loses the change.
        QSqlQuery q(QSqlDatabase::database(connection));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE characters SET sprite = 99 WHERE id = ") + id));
        ASSERT_TRUE(q.exec(
            QStringLiteral("UPDATE character_items SET value = 99 WHERE character_id = ") + id));
        ASSERT_TRUE(q.exec(
            QStringLiteral("UPDATE character_spells SET spell = 9 WHERE character_id = ") + id));
        if (k.row)
            ++c.level;
        // One more than the last time, so that "items" and "all" each differ from what the store
        // saved before. Writing the same value twice would count as no change.
        if (k.items)
            c.inventory[2] = {4, c.inventory[2].Value + 1, 1};
        if (k.spells)
            ++c.spells[1];
        ASSERT_TRUE(characters.save(c));

        // Read by another store, so the saving store keeps its own idea of
        // what is stored.
        CharacterStore reader(connection);
        CharacterRecord back = *reader.findByName(QStringLiteral("Cal"));
        ASSERT_TRUE(reader.loadInventory(back));
        EXPECT_EQ(back.level, c.level);
        // Only the level was changed, yet the sprite is restored too: the row is written as a
        // whole. In the same way a change in inventory slot 2 restores slot 1, and a change in
        // spell 1 restores spell 0.
        EXPECT_EQ(back.sprite, k.row ? 7 : 99);
        EXPECT_EQ(back.inventory[1].Value, k.items ? 10 : 99);
        EXPECT_EQ(back.spells[0], k.spells ? 2 : 9);
        // Compared only when the items were saved. In the later "spells" case, slot 2 holds the 99
        // from the UPDATE and would not match.
        if (k.items) {
            EXPECT_EQ(back.inventory[2], c.inventory[2]);
        }
        if (k.spells) {
            EXPECT_EQ(back.spells[1], c.spells[1]);
        }
    }
}

// The cases run in order and build on each other's rows. Slots are counted per account, so bob may
// use slot 1 as well, while names are shared by all accounts, so he may not use "ARN".
TEST_P(Stores, SlotsAndNamesAreTakenOnceAndGoWithTheirAccount) {
    const qint64 alice = newAccount(QStringLiteral("alice"));
    const qint64 bob = newAccount(QStringLiteral("bob"));
    struct Case {
        qint64 account;
        int slot;
        const char* name;
        bool created;
    };
    const Case cases[] = {
        {alice, 1, "Arn", true},  {alice, 1, "Bree", false}, // the slot is in use
        {alice, 2, "arn", false},                            // the name, in another case
        {bob, 1, "ARN", false},   {bob, 1, "Cole", true},    {alice, 3, "Bree", true},
    };
    // "Bree" is refused in slot 1 and accepted later in slot 3, which shows that a refused create
    // leaves the name free.
    for (const Case& k : cases) {
        CharacterRecord c;
        c.accountId = k.account;
        c.slot = k.slot;
        c.name = QString::fromLatin1(k.name);
        // Compares the status and not just success, so a refusal for any reason other than a taken
        // slot or name fails the test.
        EXPECT_EQ(characters.create(c).status, k.created ? StoreStatus::Done : StoreStatus::Taken)
            << k.name << " in slot " << k.slot;
    }
    std::optional<CharacterRecord> arn = characters.findByName(QStringLiteral("arn"));
    ASSERT_TRUE(arn);
    // Set after the character was created: ownerOf() has to report the account's present access
    // level.
    ASSERT_TRUE(accounts.setAccess(alice, 3));
    const std::optional<CharacterOwner> owner = accounts.ownerOf(QStringLiteral("ARN"));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->accountId, alice);
    EXPECT_EQ(owner->accountName, QStringLiteral("alice"));
    EXPECT_EQ(owner->access, 3);
    EXPECT_EQ(owner->characterName, QStringLiteral("Arn"));
    EXPECT_FALSE(accounts.ownerOf(QStringLiteral("Nobody")));
    // Gives Arn an item and a spell, so the two counts after the account's removal have rows to
    // lose.
    CharacterRecord withItems = *arn;
    withItems.inventory[1] = {1, 1, 1};
    withItems.spells[0] = 1;
    ASSERT_TRUE(characters.save(withItems));

    EXPECT_TRUE(characters.remove(alice, 3));
    EXPECT_FALSE(characters.remove(alice, 3));
    EXPECT_FALSE(characters.findByName(QStringLiteral("Bree")));
    // An account's characters, and what they carry, go with it.
    ASSERT_TRUE(accounts.remove(alice));
    EXPECT_FALSE(characters.findByName(QStringLiteral("Arn")));
    EXPECT_FALSE(accounts.ownerOf(QStringLiteral("Arn")));
    // Counts the whole table without a filter, which works because Arn is the only character here
    // that was given items or spells.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM character_items")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM character_spells")), 0);
    EXPECT_TRUE(characters.findByName(QStringLiteral("Cole")));
}

// The second ban of the same name, in another case, takes the place of the first with all its
// fields, the spelling of the name included. That leaves two entries from three calls, and the
// list comes back ordered by account name.
TEST_P(Stores, BansAndSettingsAreReplacedByTheirKey) {
    EXPECT_FALSE(accounts.isBanned(QStringLiteral("Mallory")));
    ASSERT_TRUE(
        accounts.ban(QStringLiteral("Mallory"), QStringLiteral("Mal"), QStringLiteral("A")));
    ASSERT_TRUE(
        accounts.ban(QStringLiteral("mallory"), QStringLiteral("Mal2"), QStringLiteral("B")));
    ASSERT_TRUE(accounts.ban(QStringLiteral("Eve"), QStringLiteral("E"), QStringLiteral("A")));
    EXPECT_TRUE(accounts.isBanned(QStringLiteral("MALLORY")));
    const QList<BanEntry> bans = accounts.bans();
    ASSERT_EQ(bans.size(), 2);
    EXPECT_EQ(bans[0].account, QStringLiteral("Eve"));
    EXPECT_EQ(bans[1].account, QStringLiteral("mallory"));
    EXPECT_EQ(bans[1].character, QStringLiteral("Mal2"));
    EXPECT_EQ(bans[1].bannedBy, QStringLiteral("B"));
    ASSERT_TRUE(accounts.clearBans());
    EXPECT_TRUE(accounts.bans().isEmpty());

    EXPECT_EQ(accounts.setting(QStringLiteral("motd"), QStringLiteral("none")),
              QStringLiteral("none"));
    ASSERT_TRUE(accounts.setSetting(QStringLiteral("motd"), QStringLiteral("one")));
    ASSERT_TRUE(accounts.setSetting(QStringLiteral("motd"), QStringLiteral("two")));
    reopen();
    // The fallback is empty here, so "two" can only be the stored value.
    EXPECT_EQ(accounts.setting(QStringLiteral("motd"), QString()), QStringLiteral("two"));
}

// The first open() stores the definitions it is handed. The second finds them in the database and
// puts them over the ones in its argument, so the item named "Ignored" is lost.
TEST_P(Stores, DefinitionsAreWrittenOnceThenReadFromTheDatabase) {
    const AssetManifest assets = AssetManifest::builtIn();
    ContentStore store(connection);
    QString error;
    {
        GameContent content(assets);
        content.setItem(3, ItemRecord{Text20(QStringLiteral("Axe")), 4, 1, 5, 0, -7});
        ASSERT_TRUE(store.open(content, &error)) << error.toStdString();
        // A copy, so the edits below reach the database through save() only and the content object
        // keeps the old name.
        ItemRecord changed = *content.item(3);
        changed.Name.set(QStringLiteral("Great Axe"));
        ASSERT_TRUE(store.save(3, changed));
        changed.Data3 = -8;
        ASSERT_TRUE(store.save(3, changed)); // over the row, not beside it
    }
    reopen();
    GameContent again(assets);
    again.setItem(3, ItemRecord{Text20(QStringLiteral("Ignored")), 1, 1, 1, 1, 1});
    ASSERT_TRUE(store.open(again, &error)) << error.toStdString();
    ASSERT_TRUE(again.item(3));
    EXPECT_EQ(again.item(3)->Name.trimmed(), QStringLiteral("Great Axe"));
    EXPECT_EQ(again.item(3)->Data3, -8);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE number = 3")), 1);
}

// The number of recorded steps and the highest version both equal the latest version, so no step
// is missing or recorded twice. Reopening must not add to them.
TEST_P(Stores, SchemaStepsRunOnceAndANewerDatabaseIsRefused) {
    const int latest = latestSchemaVersion();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM schema_migrations")), latest);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(version) FROM schema_migrations")), latest);
    newAccount(QStringLiteral("alice"));
    reopen();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM schema_migrations")), latest);
    EXPECT_TRUE(accounts.find(QStringLiteral("alice")));

    {
        // The inner scope ends the query before the connection is closed, since Qt wants no query
        // alive on a connection that is being removed.
        QSqlQuery q(QSqlDatabase::database(connection));
        // A version one above the highest this program knows stands for a database written by a
        // later release.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO schema_migrations VALUES (%1, 'later', "
                                          "'2030-01-01T00:00:00Z')")
                               .arg(latest + 1)));
    }
    closeDatabase(connection);
    QString error;
    EXPECT_FALSE(openDatabase(db.url(), db.dataDir(), connection, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("newer"))) << error.toStdString();
}

// The stores keep their statements prepared between calls; none of them
// may keep the database busy, stay broken after a failure or trip over a use
// of the same text further up the stack.
TEST_P(Stores, KeptStatementsHoldNothingAndRecoverFromAFailure) {
    const qint64 account = newAccount(QStringLiteral("alice"));
    newAccount(QStringLiteral("bob"));
    ASSERT_TRUE(accounts.setSetting(QStringLiteral("motd"), QStringLiteral("hello")));

    // Reads that stop at their first row; a cursor left open would make the
    // other connection's write wait on the SQLite file and fail.
    ASSERT_TRUE(accounts.find(QStringLiteral("alice")));
    ASSERT_EQ(accounts.setting(QStringLiteral("motd"), {}), QStringLiteral("hello"));
    const QString other = QStringLiteral("store-test-other");
    QString error;
    ASSERT_TRUE(openDatabase(db.url(), db.dataDir(), other, &error)) << error.toStdString();
    // The temporary store is gone at the end of this statement, before its connection is closed on
    // the next line.
    EXPECT_TRUE(AccountStore(other).setSetting(QStringLiteral("motd"), QStringLiteral("bye")));
    closeDatabase(other);
    // The same kept statement runs a second time and has to see the other connection's write, not
    // its earlier result.
    EXPECT_EQ(accounts.setting(QStringLiteral("motd"), {}), QStringLiteral("bye"));

    // The save of a character that is gone (deleted with its account) is
    // dropped rather than left to hold up the saves behind it, which stay
    // whole.
    CharacterRecord c;
    c.accountId = account;
    c.slot = 1;
    c.name = QStringLiteral("Arn");
    ASSERT_TRUE(characters.create(c));
    CharacterRecord missing = c;
    // An id that no row has, since the only character in this new database has c.id.
    missing.id = c.id + 1000;
    missing.inventory[1] = {3, 1, 50};
    // Counts as a success although nothing is stored, and nothing may remain in the queue.
    EXPECT_TRUE(characters.save(missing));
    EXPECT_EQ(characters.waitingSaves(), 0);
    c.level = 4;
    c.inventory[2] = {2, 7, 9};
    c.spells[1] = 3;
    ASSERT_TRUE(characters.save(c));
    CharacterRecord back = *characters.findByName(QStringLiteral("arn"));
    ASSERT_TRUE(characters.loadInventory(back));
    EXPECT_EQ(back.level, 4);
    EXPECT_EQ(back.inventory[2].Num, 2);
    EXPECT_EQ(back.inventory[2].Value, 7);
    EXPECT_EQ(back.spells[1], 3);
    // The dropped save carried an item in slot 1. Seeing it here would mean that part of that save
    // had been applied to this character.
    EXPECT_EQ(back.inventory[1].Num, 0);

    // The same text while a use of it is still reading.
    Statement outer(connection, QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    outer.bind(QStringLiteral("motd"));
    ASSERT_TRUE(outer.exec());
    // Asks for a different key on purpose. If both uses shared one statement, this call would
    // rebind it and the outer read would lose its "motd" row.
    EXPECT_EQ(accounts.setting(QStringLiteral("nothing"), QStringLiteral("none")),
              QStringLiteral("none"));
    ASSERT_TRUE(outer->next());
    EXPECT_EQ(outer->value(0).toString(), QStringLiteral("bye"));
}

// The last argument names each run after its back-end instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Backends, Stores,
                         ::testing::Values(StorageBackend::Sqlite, StorageBackend::Postgres),
                         storageBackendName);

} // namespace store_test

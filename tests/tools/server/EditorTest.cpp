// The content editors: staff read, save and delete item, NPC, shop and spell
// definitions; every player in the game learns of the change, and the
// definitions outlive the server.

#include "ServerFixture.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// One definition per kind, saved by a test and then expected back.
const QByteArray emptyOffers = QByteArray("\x01"
                                          "0\x01"
                                          "0\x01"
                                          "0\x01"
                                          "0")
                                   .repeated(7);

// A client packet is its number, then fields split by \x01, closed by \x02. Here packet 39 saves
// item 200: name, picture 2, type 1, then three data fields 500, 4 and 0. The literal is broken
// after each \x01 that precedes a digit because a hex escape swallows every hex digit after it:
// "\x01200" would be read as one character.
const QByteArray saveBlade = "39\x01"
                             "200\x01"
                             "Test Blade\x01"
                             "2\x01"
                             "1\x01"
                             "500\x01"
                             "4\x01"
                             "0\x02";
// What players are sent after a save holds just number, name, picture and type; the three data
// fields stay out. Expected packets have no closing \x02, since the scripted client hands them
// over without it.
const QByteArray bladeUpdate = "34\x01"
                               "200\x01"
                               "Test Blade\x01"
                               "2\x01"
                               "1";
// The full record repeats the seven fields of the save in the same order, so comparing it shows
// that no field was lost or swapped on the way through the server.
const QByteArray bladeRecord = "35\x01"
                               "200\x01"
                               "Test Blade\x01"
                               "2\x01"
                               "1\x01"
                               "500\x01"
                               "4\x01"
                               "0";

// Fourteen fields follow the packet number. The refusals further down name some of them: field 4
// is the sprite (11), field 5 the spawn seconds (40) and field 9 the dropped item (8).
const QByteArray saveWolf = "42\x01"
                            "200\x01"
                            "Test Wolf\x01"
                            "Grr!\x01"
                            "11\x01"
                            "40\x01"
                            "0\x01"
                            "5\x01"
                            "3\x01"
                            "8\x01"
                            "2\x01"
                            "8\x01"
                            "4\x01"
                            "8\x01"
                            "0\x02";
// The short form for an NPC stops after number, name and sprite.
const QByteArray wolfUpdate = "40\x01"
                              "200\x01"
                              "Test Wolf\x01"
                              "11";
const QByteArray wolfRecord = "41\x01"
                              "200\x01"
                              "Test Wolf\x01"
                              "Grr!\x01"
                              "11\x01"
                              "40\x01"
                              "0\x01"
                              "5\x01"
                              "3\x01"
                              "8\x01"
                              "2\x01"
                              "8\x01"
                              "4\x01"
                              "8\x01"
                              "0";

// Five leading fields, then eight offers of four fields each: 5 + 4 + 7 * 4 = 37. Offer 1 gives 5
// of item 19 for 1 of item 11, and emptyOffers fills the other seven with zeros. emptyOffers must
// stay defined above this line, because objects in one source file are initialised in the order
// they appear.
const QByteArray shopFields = "40\x01"
                              "Test Shop\x01"
                              "Hello.\x01"
                              "Bye.\x01"
                              "1\x01"
                              "19\x01"
                              "5\x01"
                              "11\x01"
                              "1" +
                              emptyOffers;
// Packet numbers are counted apart for each direction. 45 from a client saves a shop, while 45
// from the server is the short shop update below.
const QByteArray saveShop = "45\x01" + shopFields + "\x02";
const QByteArray shopUpdate = "45\x01"
                              "40\x01"
                              "Test Shop";
// Built from the same fields as the save, so the two cannot drift apart when a field is edited
// here.
const QByteArray shopRecord = "46\x01" + shopFields;

// Ten fields: number, name, animation 4, MP 25, class 2, then 5, type 3 and three data fields. As
// with shops, 48 is the save from a client and the short update from the server.
const QByteArray saveBolt = "48\x01"
                            "200\x01"
                            "Test Bolt\x01"
                            "4\x01"
                            "25\x01"
                            "2\x01"
                            "5\x01"
                            "3\x01"
                            "40\x01"
                            "0\x01"
                            "0\x02";
// The short form carries the MP before the picture.
const QByteArray boltUpdate = "48\x01"
                              "200\x01"
                              "Test Bolt\x01"
                              "25\x01"
                              "4";
// Unlike the short form, the full record keeps the order of the save, with the animation before
// the MP.
const QByteArray boltRecord = "49\x01"
                              "200\x01"
                              "Test Bolt\x01"
                              "4\x01"
                              "25\x01"
                              "2\x01"
                              "5\x01"
                              "3\x01"
                              "40\x01"
                              "0\x01"
                              "0";

// The packets of one editor round trip: ask for the index and get its answer, save and see the
// update, then ask for one definition and get its record. Requests and saves end in \x02, expected
// answers do not.
struct Kind {
    const char* name;
    QByteArray indexRequest, indexAnswer;
    QByteArray save, update;
    QByteArray editRequest, record;
};

// The tests loop over this table, so another kind of content needs a row here to be covered. The
// rows copy the byte arrays above, which therefore have to be initialised first. The shop uses
// number 40, the others 200, and the edit requests must name the same number as the saves.
const Kind kinds[] = {
    {"item", "37\x02", "33", saveBlade, bladeUpdate,
     "38\x01"
     "200\x02",
     bladeRecord},
    {"npc", "40\x02", "39", saveWolf, wolfUpdate,
     "41\x01"
     "200\x02",
     wolfRecord},
    {"shop", "43\x02", "44", saveShop, shopUpdate,
     "44\x01"
     "40\x02",
     shopRecord},
    {"spell", "46\x02", "47", saveBolt, boltUpdate,
     "47\x01"
     "200\x02",
     boltRecord},
};

// A bare packet without fields. It goes to a player whose open index lists the kind that has just
// changed, after the update itself.
const QByteArray refresh = "36";

// Collects the server's warnings while it lives.
class WarningLog {
public:
    // The list is static and outlives the object, so lines left by an earlier log are cleared
    // first. setFilterRules replaces the whole rule set, and leaving out the warning rule is what
    // lets the server's warnings through to the handler.
    WarningLog() {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tolvar.server.info=false"));
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                // This handler does not call the previous one, so while the log lives other
                // message types are dropped instead of printed. Qt takes a plain function pointer
                // here, so the lambda may capture nothing and has to reach the list through
                // lines().
                if (type == QtWarningMsg)
                    lines().append(text);
            });
    }
    // Puts back the earlier handler, then sets a fixed pair of rules that silences both info and
    // warnings. It does not remember which rules held before.
    ~WarningLog() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QStringLiteral("tolvar.server.info=false\n"
                                                        "tolvar.server.warning=false"));
    }
    // Shared by all instances, as the handler has no object to write to. Two logs alive at once
    // would mix their lines.
    static QStringList& lines() {
        static QStringList list;
        return list;
    }
    // Matches a part of a line, so a test need not know what the logger puts around the text.
    bool has(const QString& part) const {
        return std::any_of(lines().cbegin(), lines().cend(),
                           [&](const QString& line) { return line.contains(part); });
    }

private:
    QtMessageHandler previous_ = nullptr;
};

// Adds two helpers to the two-player fixture: a is Arn, whose access level each test picks with
// start(), and b is Mira, who watches.
class Editors : public TwoPlayersTest {
protected:
    // The staff player saves one definition of every kind and deletes NPC 2;
    // the other player sees each change.
    void saveEveryKindAndDeleteNpc2() {
        // Waiting for Mira's update after each save makes sure the server has handled it before
        // the next one. Arn's own copies of the updates are not read here and stay queued on his
        // client. An ASSERT leaves just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        for (const Kind& k : kinds) {
            a->send(k.save);
            ASSERT_EQ(b->next(), k.update);
        }
        // Packet 49 deletes by kind and number; here kind 2, an NPC, and number 2. The update that
        // follows has an empty name and sprite 0.
        a->send("49\x01"
                "2\x01"
                "2\x02");
        ASSERT_EQ(b->next(), QByteArray("40\x01"
                                        "2\x01\x01"
                                        "0"));
    }

    // The stored name of a definition, read from the database itself.
    QString storedName(const QString& table, int number) {
        // A connection of its own name keeps this reader apart from the server's connection and
        // from Qt's default one.
        const QString connection = QStringLiteral("test-content");
        QString name = QStringLiteral("(no row)");
        {
            // The inner block destroys the query and the database handle before removeDatabase
            // runs; Qt warns that a connection is still in use if either is alive by then.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(
                tolvar::server::GameServer::databasePath(dataDir() + QStringLiteral("/data")));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            // A table name cannot be a bound value in SQL, so it is put into the text. The default
            // "(no row)" tells a number that was never stored apart from a row whose name is
            // empty.
            EXPECT_TRUE(q.exec(
                QStringLiteral("SELECT name FROM %1 WHERE number = %2").arg(table).arg(number)));
            if (q.next())
                name = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(connection);
        return name;
    }
};

// Sends the thirteen editor packets, 37 to 49, and expects the same refusal for each, with nothing
// stored, nothing deleted and nothing shown to the other player.
TEST_F(Editors, RequestsAndSavesBelowTheEditorLevelAreRefusedAndLogged) {
    start(2); // staff, but not of the editor level
    const WarningLog log;
    const QByteArray refused("27\x01You are not allowed to do that.\x01"
                             "12");
    // The order matters to the log checks below: the first three packets, 37, 39 and 49, are the
    // ones expected in the log, and 38 is the fourth. Moving a row changes which warnings appear.
    const QByteArray packets[] = {
        "37\x02",
        saveBlade,
        "49\x01"
        "1\x01"
        "1\x02",
        "38\x01"
        "1\x02",
        "40\x02",
        "41\x01"
        "1\x02",
        saveWolf,
        "43\x02",
        "44\x01"
        "1\x02",
        saveShop,
        "46\x02",
        "47\x01"
        "1\x02",
        saveBolt,
    };
    for (const QByteArray& packet : packets) {
        a->send(packet);
        // The first three bytes, packet number and delimiter, label a failure.
        EXPECT_EQ(a->next(), refused) << packet.left(3).toStdString();
    }
    // Only the first few attempts are logged, so a flood cannot fill the log.
    EXPECT_TRUE(log.has(QStringLiteral("Arn lacks access for packet 37")));
    EXPECT_TRUE(log.has(QStringLiteral("Arn lacks access for packet 39")));
    EXPECT_TRUE(log.has(QStringLiteral("Arn lacks access for packet 49")));
    // Packet 38 was refused like the others but came after the three that were logged.
    EXPECT_FALSE(log.has(QStringLiteral("Arn lacks access for packet 38")));
    // Item 200 was never written, and item 1 still has its name although packet 49 asked for its
    // deletion.
    EXPECT_EQ(storedName(QStringLiteral("items"), 200), QStringLiteral("(no row)"));
    EXPECT_EQ(storedName(QStringLiteral("items"), 1), QStringLiteral("Short Sword"));
    EXPECT_TRUE(b->quietFor(100));
}

// Walks each kind through index, save, update and edit request, comparing packets strictly in
// order, so an extra packet fails the test as well as a missing one.
TEST_F(Editors, StaffSavesReachEveryPlayerAsUpdates) {
    start(3);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        a->send(k.indexRequest);
        EXPECT_EQ(a->next(), k.indexAnswer);
        a->send(k.save);
        // Mira gets the update alone. If she were sent the refresh too, her next() in the
        // following round would return 36 in place of that round's update.
        EXPECT_EQ(b->next(), k.update);
        EXPECT_EQ(a->next(), k.update);
        // Arn's index window lists this kind, so it is refreshed.
        EXPECT_EQ(a->next(), refresh);
        a->send(k.editRequest);
        EXPECT_EQ(a->next(), k.record);
    }
    EXPECT_EQ(storedName(QStringLiteral("spells"), 200), QStringLiteral("Test Bolt"));

    // An index of another kind is not refreshed.
    a->send("46\x02");
    // The spell index is now the open one. Arn opened the item index in the loop, yet saving an
    // item brings no refresh: the record follows the update directly, so just the latest index
    // counts.
    EXPECT_EQ(a->next(), QByteArray("47"));
    a->send(saveBlade);
    EXPECT_EQ(a->next(), bladeUpdate);
    a->send("38\x01"
            "200\x02");
    EXPECT_EQ(a->next(), bladeRecord);
}

// Stores a good definition of each kind first, then tries to overwrite it with faulty saves, and
// checks that the good one is still there.
TEST_F(Editors, AMalformedSaveChangesNothingAndSaysWhy) {
    start(3);
    for (const Kind& k : kinds) {
        a->send(k.save);
        ASSERT_EQ(b->next(), k.update);
    }
    // Arn's copies of the four updates are still queued and would be taken for the first answer.
    a->drain();
    // Fields are counted from 1 after the packet number. Reading comes first and its answers name
    // a field: data1 40000 fails as "field 5", outside 16 bits. Values that can be read are then
    // checked by meaning: 2001 fits 16 bits but is refused as a durability above 2000. The meaning
    // depends on the type: data1 is a durability for type 1 and a spell number for type 13.
    const struct {
        const char* fault;
        // A row differs from a good save in the one thing its fault names. "Blade of the Endless
        // Night" has 26 characters where 20 are allowed; three spaces count as no name at all.
        QByteArray save;
        // The answer names the definition by number, except when the number itself is the fault:
        // with 256 it says just "Item not saved".
        QByteArray answer;
    } rows[] = {
        {"too few fields",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "2\x01"
         "1\x01"
         "500\x01"
         "4\x02",
         "27\x01Item 200 not saved: field 7: too few fields (data3).\x01"
         "12"},
        {"too many fields",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "2\x01"
         "1\x01"
         "500\x01"
         "4\x01"
         "0\x01"
         "0\x02",
         "27\x01Item 200 not saved: field 7: 8 fields, expected 7.\x01"
         "12"},
        {"not an integer",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "two\x01"
         "1\x01"
         "500\x01"
         "4\x01"
         "0\x02",
         "27\x01Item 200 not saved: field 3: not an integer (pic).\x01"
         "12"},
        {"wider than its field",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "2\x01"
         "1\x01"
         "40000\x01"
         "4\x01"
         "0\x02",
         "27\x01Item 200 not saved: field 5: 40000 outside -32768..32767 (data1).\x01"
         "12"},
        {"number outside the table",
         "39\x01"
         "256\x01"
         "Blade\x01"
         "2\x01"
         "1\x01"
         "500\x01"
         "4\x01"
         "0\x02",
         "27\x01Item not saved: field 1: 256 outside 1..255.\x01"
         "12"},
        {"name longer than a record name",
         "39\x01"
         "200\x01"
         "Blade of the Endless Night\x01"
         "2\x01"
         "1\x01"
         "500\x01"
         "4\x01"
         "0\x02",
         "27\x01Item 200 not saved: field 2: text longer than 20 (name).\x01"
         "12"},
        {"blank name",
         "39\x01"
         "200\x01"
         "   \x01"
         "2\x01"
         "1\x01"
         "500\x01"
         "4\x01"
         "0\x02",
         "27\x01Item 200 not saved: a name is required.\x01"
         "12"},
        {"picture that does not exist",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "33\x01"
         "1\x01"
         "500\x01"
         "4\x01"
         "0\x02",
         "27\x01Item 200 not saved: picture 33 does not exist (there are 32).\x01"
         "12"},
        {"unknown item type",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "2\x01"
         "14\x01"
         "500\x01"
         "4\x01"
         "0\x02",
         "27\x01Item 200 not saved: type 14 is outside 0..13.\x01"
         "12"},
        {"negative data",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "2\x01"
         "1\x01"
         "500\x01"
         "-4\x01"
         "0\x02",
         "27\x01Item 200 not saved: data 2 -4 is outside 0..2147483647.\x01"
         "12"},
        {"durability beyond what equipment has",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "2\x01"
         "1\x01"
         "2001\x01"
         "4\x01"
         "0\x02",
         "27\x01Item 200 not saved: durability 2001 is outside 0..2000.\x01"
         "12"},
        {"scroll of no spell",
         "39\x01"
         "200\x01"
         "Blade\x01"
         "20\x01"
         "13\x01"
         "0\x01"
         "0\x01"
         "0\x02",
         "27\x01Item 200 not saved: spell 0 is outside 1..255.\x01"
         "12"},
        {"NPC sprite that does not exist",
         "42\x01"
         "200\x01"
         "Wolf\x01"
         "Grr!\x01"
         "25\x01"
         "40\x01"
         "0\x01"
         "5\x01"
         "3\x01"
         "8\x01"
         "2\x01"
         "8\x01"
         "4\x01"
         "8\x01"
         "0\x02",
         "27\x01NPC 200 not saved: sprite 25 does not exist (there are 24).\x01"
         "12"},
        {"NPC drop item above 255",
         "42\x01"
         "200\x01"
         "Wolf\x01"
         "Grr!\x01"
         "11\x01"
         "40\x01"
         "0\x01"
         "5\x01"
         "3\x01"
         "256\x01"
         "2\x01"
         "8\x01"
         "4\x01"
         "8\x01"
         "0\x02",
         "27\x01NPC 200 not saved: field 9: 256 outside 0..255 (drop_item).\x01"
         "12"},
        {"NPC respawning after years",
         "42\x01"
         "200\x01"
         "Wolf\x01"
         "Grr!\x01"
         "11\x01"
         "99999999\x01"
         "0\x01"
         "5\x01"
         "3\x01"
         "8\x01"
         "2\x01"
         "8\x01"
         "4\x01"
         "8\x01"
         "0\x02",
         "27\x01NPC 200 not saved: spawn seconds 99999999 is outside 0..86400.\x01"
         "12"},
        {"shop offer of item 256",
         "45\x01"
         "40\x01"
         "Shop\x01"
         "Hello.\x01"
         "Bye.\x01"
         "1\x01"
         "19\x01"
         "5\x01"
         "256\x01"
         "1" +
             emptyOffers + "\x02",
         "27\x01Shop 40 not saved: offer 1 get item 256 is outside 0..255.\x01"
         "12"},
        {"shop offer of a negative amount",
         "45\x01"
         "40\x01"
         "Shop\x01"
         "Hello.\x01"
         "Bye.\x01"
         "1\x01"
         "19\x01"
         "-5\x01"
         "11\x01"
         "1" +
             emptyOffers + "\x02",
         "27\x01Shop 40 not saved: offer 1 give value -5 is outside 0..2147483647.\x01"
         "12"},
        {"spell of a class that does not exist",
         "48\x01"
         "200\x01"
         "Bolt\x01"
         "4\x01"
         "25\x01"
         "4\x01"
         "5\x01"
         "3\x01"
         "40\x01"
         "0\x01"
         "0\x02",
         "27\x01Spell 200 not saved: class 4 is outside 0..3.\x01"
         "12"},
        {"spell animation that does not exist",
         "48\x01"
         "200\x01"
         "Bolt\x01"
         "10\x01"
         "25\x01"
         "2\x01"
         "5\x01"
         "3\x01"
         "40\x01"
         "0\x01"
         "0\x02",
         "27\x01Spell 200 not saved: animation 10 does not exist (there are 9).\x01"
         "12"},
        {"give-item spell of item 300",
         "48\x01"
         "200\x01"
         "Bolt\x01"
         "4\x01"
         "25\x01"
         "2\x01"
         "5\x01"
         "6\x01"
         "300\x01"
         "1\x01"
         "0\x02",
         "27\x01Spell 200 not saved: item 300 is outside 1..255.\x01"
         "12"},
    };
    for (const auto& row : rows) {
        a->send(row.save);
        EXPECT_EQ(a->next(), row.answer) << row.fault;
    }
    // The faulty saves carry other names, such as "Blade" instead of "Test Blade", so one that had
    // been accepted would show in the record.
    for (const Kind& k : kinds) {
        a->send(k.editRequest);
        EXPECT_EQ(a->next(), k.record) << k.name;
    }
    // Nothing reached Mira before the next good save.
    a->send(saveBlade);
    // Packets arrive in order, so an update leaked by a faulty save would be returned here first.
    // This needs no waiting time, unlike a check for silence.
    EXPECT_EQ(b->next(), bladeUpdate);
}

// Deleting blanks a definition but keeps its number usable, so inventories and maps that still
// name it go on working.
TEST_F(Editors, ADeleteClearsTheRecordAndWhatReferredToItKeepsWorking) {
    start(3);
    a->send("37\x02");
    EXPECT_EQ(a->next(), QByteArray("33"));
    // Mira carries item 1; the town map shows NPC 1 and offers shop 1.
    const struct {
        // The kinds of packet 49 are 1 for items, 2 for NPCs, 3 for spells and 4 for shops, which
        // is not the order of the kinds table.
        QByteArray remove;
        // The short form with an empty name and zeros. A shop has no field after its name, so its
        // update ends in the delimiter.
        QByteArray update;
        // True for the item alone, because the item index opened above is still Arn's latest.
        bool refreshed;
    } rows[] = {
        {"49\x01"
         "1\x01"
         "1\x02",
         "34\x01"
         "1\x01\x01"
         "0\x01"
         "0",
         true},
        {"49\x01"
         "2\x01"
         "1\x02",
         "40\x01"
         "1\x01\x01"
         "0",
         false},
        {"49\x01"
         "3\x01"
         "1\x02",
         "48\x01"
         "1\x01\x01"
         "0\x01"
         "0",
         false},
        {"49\x01"
         "4\x01"
         "1\x02",
         "45\x01"
         "1\x01",
         false},
    };
    for (const auto& row : rows) {
        a->send(row.remove);
        EXPECT_EQ(b->next(), row.update);
        EXPECT_EQ(a->next(), row.update);
        if (row.refreshed) {
            EXPECT_EQ(a->next(), refresh);
        }
    }
    a->send("38\x01"
            "1\x02");
    // A deleted number can still be opened in the editor; the answer is a blank record, not a
    // refusal.
    EXPECT_EQ(a->next(), QByteArray("35\x01"
                                    "1\x01\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    // The row remains with its name blanked. A removed row would have given "(no row)".
    EXPECT_EQ(storedName(QStringLiteral("items"), 1), QString());

    a->send("49\x01"
            "5\x01"
            "1\x02");
    // The kind is checked apart from the number: 5 is no kind, while 256 below is a number beyond
    // the 255 items.
    EXPECT_EQ(a->next(), QByteArray("27\x01There is no content of kind 5 to delete.\x01"
                                    "12"));
    a->send("49\x01"
            "1\x01"
            "256\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01There is no item number 256.\x01"
                                    "12"));

    // The slot of the deleted item is answered when used, and dropping it
    // empties the slot.
    b->send("16\x01"
            "1\x02");
    // Just some answer is asked for; its content is left open.
    EXPECT_TRUE(b->next());
    b->send("29\x01"
            "1\x01"
            "0\x02");
    // Slot 1 is sent back with its three values at zero, the same form an empty slot has in the
    // full inventory.
    EXPECT_TRUE(b->waitFor("8\x01"
                           "1\x01"
                           "0\x01"
                           "0\x01"
                           "0"));
    EXPECT_TRUE(b->waitFor("27\x01You throw away an item that no longer exists.\x01"
                           "7"));
    // The map still names the deleted NPC: a respawn and a newcomer's map
    // exchange go on as before.
    a->send("30\x02");
    // Packet 24, the list of items on the map, reaches Mira as a result of the respawn.
    EXPECT_TRUE(b->nextOf(24));
    auto c = connectClient();
    EXPECT_GT(newPlayer(*c, "carol", "Cora"), 0);
    EXPECT_TRUE(b->isConnected());
}

TEST_F(Editors, APlayerWhoEntersLaterGetsTheDefinitionsAsEdited) {
    start(3); // both have entered: the definitions went out as they were
    ASSERT_NO_FATAL_FAILURE(saveEveryKindAndDeleteNpc2());
    // Bob's first connection is closed before his account logs in again on a new one.
    b.reset();
    auto c = connectClient();
    login(*c, "bob", "secret");
    c->send("7\x01"
            "1\x02");
    QByteArrayList joining;
    // The definitions are sent before packet 6, so what is collected on the way there holds the
    // whole set. The count of 1 below also rules out sending a definition twice.
    ASSERT_TRUE(c->nextOf(6, &joining));
    for (const Kind& k : kinds)
        EXPECT_EQ(joining.count(k.update), 1) << k.name;
    // The delimiter after the 2 is part of the prefix. Without it the check would also hit NPC
    // 200, the wolf saved above.
    for (const QByteArray& p : joining)
        EXPECT_FALSE(p.startsWith("40\x01"
                                  "2\x01"))
            << "the deleted NPC";
}

// Changes go through a running server, then a fresh one has to send them from what was stored.
TEST_F(Editors, DefinitionsSurviveARestart) {
    start(3);
    ASSERT_NO_FATAL_FAILURE(saveEveryKindAndDeleteNpc2());
    a.reset();
    b.reset();
    {
        // A stored item whose picture no longer fits its field is skipped.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "test-spoil");
        db.setDatabaseName(
            tolvar::server::GameServer::databasePath(dataDir() + QStringLiteral("/data")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Written straight into the database because the server itself refuses such a picture.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE items SET pic = 40000 WHERE number = 3")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-spoil"));
    // The clients and the extra database connection are closed by now, and the new server reads
    // the spoilt row when it loads its definitions.
    restartServer();

    auto c = connectClient();
    login(*c, "alice", "secret");
    c->send("7\x01"
            "1\x02");
    QByteArrayList joining;
    ASSERT_TRUE(c->nextOf(6, &joining)); // joined the game
    // The blade is item 200, so the bad row of item 3 did not stop the loading of items after it.
    EXPECT_TRUE(joining.contains(bladeUpdate));
    EXPECT_TRUE(joining.contains(wolfUpdate));
    EXPECT_TRUE(joining.contains(shopUpdate));
    EXPECT_TRUE(joining.contains(boltUpdate));
    for (const QByteArray& p : joining) {
        EXPECT_FALSE(p.startsWith("40\x01"
                                  "2\x01"))
            << "the deleted NPC";
        // The closing delimiter keeps items such as 30 out of the match.
        EXPECT_FALSE(p.startsWith("34\x01"
                                  "3\x01"))
            << "the spoilt item";
    }
    // The map exchange is finished and the queue emptied first, so that next() below returns the
    // record and not a leftover packet.
    c->send("27\x01y\x02");
    ASSERT_TRUE(c->nextOf(26));
    c->drain();
    for (const Kind& k : kinds) {
        c->send(k.editRequest);
        // The short updates lack several fields; the full records show that these were stored too.
        // An answer also means that Alice's access level outlived the restart.
        EXPECT_EQ(c->next(), k.record) << k.name;
    }
}

} // namespace

/*
 * Moves the game's definitions between memory and four database tables through one set of
 * templates. A Kind<R> specialization gives the table name, the column list and the field walker
 * of a record type; the walker hands the fields in turn to BindValues for writing or to
 * ReadColumns for reading. open() compares the tables with those lists, then looks for a mark in
 * settings: with it, the stored rows replace the content, without it, the content and the mark are
 * written in one transaction. Later saves use the same insert-or-update statement as that first
 * write.
 */
#include "ContentStore.h"

#include "Database.h"
#include "SqlDialect.h"
#include "app/ServerLog.h"
#include "protocol/RecordFields.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <concepts>
#include <limits>

namespace tolvar::server {

namespace {

// Each kind's table: its columns follow the record's wire field order, so one
// field list drives the packets and the rows alike.
template <typename R> struct Kind;

template <> struct Kind<ItemRecord> {
    static constexpr const char* table = "items";
    // The names must stand in the order in which wire::ItemFields visits the members, since
    // binding and reading go by position: a change in one list needs the same change in the other,
    // or values land in a neighbour's column.
    static QStringList columns() { return {"name", "pic", "type", "data1", "data2", "data3"}; }
    template <typename T, typename F> static void fields(T& r, F& f) { wire::ItemFields(r, f); }
    static const auto& all(const GameContent& c) { return c.items(); }
    static void set(GameContent& c, int n, const ItemRecord& r) { c.setItem(n, r); }
};

template <> struct Kind<NpcRecord> {
    static constexpr const char* table = "npcs";
    static QStringList columns() {
        return {"name",  "attack_say",  "sprite",    "spawn_secs",      "behavior",
                "range", "drop_chance", "drop_item", "drop_item_value", "str",
                "def",   "speed",       "magi"};
    }
    template <typename T, typename F> static void fields(T& r, F& f) { wire::NpcFields(r, f); }
    static const auto& all(const GameContent& c) { return c.npcs(); }
    static void set(GameContent& c, int n, const NpcRecord& r) { c.setNpc(n, r); }
};

template <> struct Kind<ShopRecord> {
    static constexpr const char* table = "shops";
    // Columns are grouped by trade: trade 1 fills positions 4 to 7 (counted from 0) as
    // give_item_1, give_value_1, get_item_1, get_value_1, and trade 2 fills 8 to 11. Raising
    // MAX_TRADES therefore needs new table columns too.
    static QStringList columns() {
        QStringList list = {"name", "join_say", "leave_say", "fixes_items"};
        for (int k = 1; k <= MAX_TRADES; ++k)
            for (const char* column : {"give_item_", "give_value_", "get_item_", "get_value_"})
                list << QLatin1String(column) + QString::number(k);
        return list;
    }
    template <typename T, typename F> static void fields(T& r, F& f) { wire::ShopFields(r, f); }
    static const auto& all(const GameContent& c) { return c.shops(); }
    static void set(GameContent& c, int n, const ShopRecord& r) { c.setShop(n, r); }
};

template <> struct Kind<SpellRecord> {
    static constexpr const char* table = "spells";
    static QStringList columns() {
        return {"name", "pic",   "mp_req", "class_req", "level_req",
                "type", "data1", "data2",  "data3"};
    }
    template <typename T, typename F> static void fields(T& r, F& f) { wire::SpellFields(r, f); }
    static const auto& all(const GameContent& c) { return c.spells(); }
    static void set(GameContent& c, int n, const SpellRecord& r) { c.setSpell(n, r); }
};

struct BindValues {
    Statement& q;
    template <int N> void operator()(const FixedText<N>& text) { q.bind(text.trimmed()); }
    template <std::integral T> void operator()(T value) { q.bind(int(value)); }
};

// A stored value that does not fit its member spoils the row.
struct ReadColumns {
    const QSqlQuery& q;
    int column;
    bool ok = true;
    template <int N> void operator()(FixedText<N>& text) {
        // The column moves on even after an earlier field failed, so that later fields still read
        // their own; ok does not return to true within a row.
        const QVariant v = q.value(column++);
        ok = ok && v.metaType().id() == QMetaType::QString;
        text.set(v.toString());
    }
    template <std::integral T> void operator()(T& value) {
        bool isNumber = false;
        const qlonglong v = q.value(column++).toLongLong(&isNumber);
        // The range is tested before the cast, which could otherwise wrap: 300 for an unsigned
        // one-byte member fails here instead of becoming 44.
        if (!isNumber || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
            ok = false;
            return;
        }
        value = T(v);
    }
};

// The presence of this key is what counts; open() does not look at its value.
const QString writtenKey = QStringLiteral("content_written");

bool execStatement(QSqlQuery& q, const QString& statement, QString* error) {
    if (q.exec(statement))
        return true;
    *error = q.lastError().text();
    return false;
}

// The table is made by a schema step; a record whose fields changed since
// needs a step of its own, which this catches before a row goes astray.
template <typename R> bool checkTable(const QSqlDatabase& db, QString* error) {
    const QStringList expected = QStringList{QStringLiteral("number")} + Kind<R>::columns();
    const QStringList have = SqlDialect::of(db).columns(db, QLatin1String(Kind<R>::table));
    // Order matters and letter case does not: "Number,Name" matches "number,name", while the same
    // names in another order are refused.
    if (have.join(u',').compare(expected.join(u','), Qt::CaseInsensitive) == 0)
        return true;
    *error = QStringLiteral("the %1 table has the columns (%2), not the (%3) this server reads")
                 .arg(QLatin1String(Kind<R>::table), have.join(QStringLiteral(", ")),
                      expected.join(QStringLiteral(", ")));
    return false;
}

// Items have six columns, so six placeholders are added to the one for number, seven in all. When
// the number exists already, each column takes the new value, as in name = excluded.name.
template <typename R> QString insertStatement() {
    const QStringList columns = Kind<R>::columns();
    QStringList updates;
    for (const QString& column : columns)
        updates << column + QStringLiteral(" = excluded.") + column;
    return QStringLiteral("INSERT INTO %1 (number, %2) VALUES (?%3) ON CONFLICT (number) DO "
                          "UPDATE SET %4")
        .arg(QLatin1String(Kind<R>::table), columns.join(QStringLiteral(", ")),
             QStringLiteral(", ?").repeated(columns.size()), updates.join(QStringLiteral(", ")));
}

template <typename R> bool insert(const QString& connection, int number, const R& record) {
    // Built once per record type; the unchanged text also lets Statement find the query kept for
    // it.
    static const QString sql = insertStatement<R>();
    Statement q(connection, sql);
    q.bind(number);
    BindValues bind{q};
    Kind<R>::fields(record, bind);
    if (q.exec())
        return true;
    qCWarning(lcServer).noquote() << "database:" << q->lastError().text();
    return false;
}

template <typename R> bool writeAll(const QString& connection, const GameContent& content) {
    const auto& table = Kind<R>::all(content);
    // Numbers start at 1. Records with a blank name get no row, and readAll() leaves them empty on
    // later starts.
    for (int n = 1; n <= table.size(); ++n)
        if (!table[n].Name.isBlank() && !insert(connection, n, table[n]))
            return false;
    return true;
}

template <typename R> bool readAll(QSqlQuery& q, GameContent& content, QString* error) {
    const auto& table = Kind<R>::all(content);
    // Emptied first, so that a number without a row ends up unused rather than keeping its
    // built-in definition. When the read then fails, the content is already emptied, so a false
    // return must not be ignored.
    for (int n = 1; n <= table.size(); ++n)
        Kind<R>::set(content, n, R{});
    if (!execStatement(
            q,
            QStringLiteral("SELECT number, %1 FROM %2")
                .arg(Kind<R>::columns().join(QStringLiteral(", ")), QLatin1String(Kind<R>::table)),
            error))
        return false;
    while (q.next()) {
        const qlonglong number = q.value(0).toLongLong();
        R record;
        ReadColumns read{q, 1};
        Kind<R>::fields(record, read);
        // A stored number that cannot be converted arrives as 0 and is refused here too. Past this
        // test the number fits the int cast below.
        if (number < 1 || number > table.size() || !read.ok) {
            qCWarning(lcServer).noquote() << "skipped the stored" << Kind<R>::table << "row"
                                          << number << "(a value out of range)";
            continue;
        }
        Kind<R>::set(content, int(number), record);
    }
    return true;
}

} // namespace

bool ContentStore::open(GameContent& content, QString* error) {
    QSqlDatabase db = QSqlDatabase::database(connection_);
    QSqlQuery q(db);
    if (!checkTable<ItemRecord>(db, error) || !checkTable<NpcRecord>(db, error) ||
        !checkTable<ShopRecord>(db, error) || !checkTable<SpellRecord>(db, error))
        return false;
    q.prepare(QStringLiteral("SELECT value FROM settings WHERE key = ?"));
    q.addBindValue(writtenKey);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    if (q.next()) {
        return readAll<ItemRecord>(q, content, error) && readAll<NpcRecord>(q, content, error) &&
               readAll<ShopRecord>(q, content, error) && readAll<SpellRecord>(q, content, error);
    }

    // First start: the built-in set, all or nothing.
    qCInfo(lcServer) << "writing the built-in item, NPC, shop and spell definitions";
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // The inserts use the same connection, so they belong to the transaction just begun; the first
    // failure ends the chain.
    if (writeAll<ItemRecord>(connection_, content) && writeAll<NpcRecord>(connection_, content) &&
        writeAll<ShopRecord>(connection_, content) && writeAll<SpellRecord>(connection_, content)) {
        // The mark shares the transaction with the rows: a start broken off midway leaves neither,
        // and the next start writes the set again.
        q.prepare(QStringLiteral("INSERT INTO settings (key, value) VALUES (?, '1')"));
        q.addBindValue(writtenKey);
        if (q.exec() && db.commit())
            return true;
    }
    *error = QStringLiteral("could not write the definitions: ") + db.lastError().text();
    db.rollback();
    return false;
}

// Unlike writeAll(), this stores a blank name as well, so clearing a record overwrites its old row
// instead of letting it come back at the next start.
template <typename R> bool ContentStore::saveRecord(int number, const R& record) {
    return insert(connection_, number, record);
}

bool ContentStore::save(int number, const ItemRecord& record) {
    return saveRecord(number, record);
}

bool ContentStore::save(int number, const NpcRecord& record) {
    return saveRecord(number, record);
}

bool ContentStore::save(int number, const ShopRecord& record) {
    return saveRecord(number, record);
}

bool ContentStore::save(int number, const SpellRecord& record) {
    return saveRecord(number, record);
}

// n leaves out the number column: for items, 0 is name and 2 is type.
template <typename R> QString ContentStore::fieldName(int n) {
    // Asked for on every refused save; the list is the same each time.
    static const QStringList columns = Kind<R>::columns();
    return columns.value(n);
}

// The template's body is in this source file, so the record types used elsewhere are instantiated
// here; a new kind needs its own line.
template QString ContentStore::fieldName<ItemRecord>(int);
template QString ContentStore::fieldName<NpcRecord>(int);
template QString ContentStore::fieldName<ShopRecord>(int);
template QString ContentStore::fieldName<SpellRecord>(int);

} // namespace tolvar::server

/*
 * Moves the server's tables to and from one JSON text. Export reads the tables in dumpedTables()
 * order and labels each column with a type name derived from the driver's field; import reads
 * those labels from the dump to turn JSON cells back into bound values. The helpers typeOf, cell
 * and value therefore have to agree on the three type names and on how each is written. Both
 * directions run inside a transaction on a connection that is already open, and both report
 * failure as false with a reason in *error.
 */
#include "DatabaseDump.h"

#include "Migrations.h"
#include "SqlDialect.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace tolvar::server {

namespace {

// Export writes this name and import compares it exactly, so changing it makes dumps already
// written unreadable.
const QString formatName = QStringLiteral("tolvar-server database");

// Judges the column by the metatype the driver reports, not by the values in it. What is neither a
// byte array nor one of the listed integer kinds, a double for instance, is labelled text.
QString typeOf(const QSqlField& field) {
    switch (field.metaType().id()) {
    case QMetaType::QByteArray:
        return QStringLiteral("blob");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return QStringLiteral("integer");
    default:
        return QStringLiteral("text");
    }
}

// Null is tested first, so a null blob or text stays null instead of becoming an empty string. A
// value in an integer column that does not convert to a number is written as its text.
QJsonValue cell(const QVariant& v, const QString& type) {
    if (v.isNull())
        return QJsonValue::Null;
    if (type == QLatin1String("blob"))
        return QString::fromLatin1(v.toByteArray().toBase64());
    if (type == QLatin1String("integer")) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (ok)
            return QJsonValue(n);
    }
    return v.toString();
}

// A value of a dumped cell for a bound parameter; false when it is not of
// its column's type.
bool value(const QJsonValue& j, const QString& type, QVariant* out) {
    if (j.isNull()) {
        *out = QVariant();
        return true;
    }
    if (type == QLatin1String("integer")) {
        // The NaN default makes a cell that is no number fail along with fractions: 2.5 differs
        // from its floor 2, and 7 passes. The range ends at 2^53 because beyond it a double cannot
        // hold every integer.
        const double d = j.toDouble(std::nan(""));
        if (!j.isDouble() || d != std::floor(d) || std::abs(d) > 9007199254740992.0)
            return false;
        *out = qlonglong(d);
        return true;
    }
    // Text and blobs both travel as JSON strings. A type name other than integer or blob is
    // handled as text.
    if (!j.isString())
        return false;
    if (type == QLatin1String("blob")) {
        // Without the abort option Qt skips characters that are not base64 and would return
        // altered bytes; with it the result tests false.
        const auto decoded = QByteArray::fromBase64Encoding(
            j.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        *out = *decoded;
        return true;
    }
    *out = j.toString();
    return true;
}

} // namespace

// Export follows this order, and import takes the list as the set of table names it accepts. A
// table added to the schema is dumped only once it is named here, after the tables it refers to.
const QStringList& dumpedTables() {
    static const QStringList tables = {
        QStringLiteral("accounts"),
        QStringLiteral("characters"),
        QStringLiteral("character_items"),
        QStringLiteral("character_spells"),
        QStringLiteral("bans"),
        QStringLiteral("settings"),
        QStringLiteral("items"),
        QStringLiteral("npcs"),
        QStringLiteral("shops"),
        QStringLiteral("spells"),
    };
    return tables;
}

bool exportDatabase(const QString& connectionName, QByteArray* dump, QString* error) {
    QSqlDatabase db = QSqlDatabase::database(connectionName);
    // One snapshot of every table, even while a server saves.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QJsonArray tables;
    for (const QString& table : dumpedTables()) {
        // The column names come from the live schema, so a new column enters the dump without a
        // change here.
        const QSqlRecord record = db.record(table);
        QJsonArray columns, types;
        QStringList names;
        for (int i = 0; i < record.count(); ++i) {
            names << record.fieldName(i);
            columns.append(record.fieldName(i));
            types.append(typeOf(record.field(i)));
        }
        // ORDER BY 1, 2 names the first two selected columns by position, hence the need for two
        // names. A table the driver does not know has an empty record and is refused by the same
        // test, before any SQL runs.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // In key order, so two dumps of the same data are the same text.
        if (names.size() < 2 ||
            !q.exec(
                QStringLiteral("SELECT %1 FROM %2 ORDER BY 1, 2").arg(names.join(u','), table))) {
            *error = QStringLiteral("cannot read %1: %2").arg(table, q.lastError().text());
            db.rollback();
            return false;
        }
        // Rows carry no column names: cell i of a row belongs to entry i of columns and of types.
        QJsonArray rows;
        while (q.next()) {
            QJsonArray row;
            for (int i = 0; i < names.size(); ++i)
                row.append(cell(q.value(i), types.at(i).toString()));
            rows.append(row);
        }
        tables.append(QJsonObject{{QStringLiteral("name"), table},
                                  {QStringLiteral("columns"), columns},
                                  {QStringLiteral("types"), types},
                                  {QStringLiteral("rows"), rows}});
    }
    db.commit();
    // The schema step goes along because import accepts the dump only into a database at the same
    // step.
    const QJsonObject root{{QStringLiteral("format"), formatName},
                           {QStringLiteral("schema"), schemaVersion(db)},
                           {QStringLiteral("tables"), tables}};
    *dump = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return true;
}

// Format and schema step are compared before the transaction starts. From then on each refusal
// goes through fail, so a bad cell in the last table also undoes the rows of the tables before it.
bool importDatabase(const QString& connectionName, const QByteArray& dump, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(dump, &parseError);
    const QJsonObject root = doc.object();
    // Text that does not parse gives a null document, reported with the parser's reason. Valid
    // JSON without the format name gets the other message.
    if (doc.isNull() || root.value(QStringLiteral("format")).toString() != formatName) {
        *error = doc.isNull() ? QStringLiteral("not a dump: ") + parseError.errorString()
                              : QStringLiteral("not a tolvar-server database dump");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName);
    // A missing or non-integer step reads as -1, so it cannot pass for step 0.
    const int schema = root.value(QStringLiteral("schema")).toInt(-1);
    if (schema != schemaVersion(db)) {
        *error = QStringLiteral("the dump is of schema step %1, the database of step %2: export "
                                "and import with the same tolvar-server")
                     .arg(schema)
                     .arg(schemaVersion(db));
        return false;
    }
    const SqlDialect dialect = SqlDialect::of(db);
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // Callers build the message before the call, so it holds the statement's error as it was
    // before the rollback. The false it returns lets them write return fail(...).
    auto fail = [&](const QString& why) {
        db.rollback();
        *error = why;
        return false;
    };
    QSqlQuery q(db);
    // The check covers all listed tables, also those the dump leaves out, and finishes before the
    // first insert. One row is enough to refuse.
    for (const QString& table : dumpedTables()) {
        if (!q.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)))
            return fail(QStringLiteral("cannot read %1: %2").arg(table, q.lastError().text()));
        if (q.next())
            return fail(QStringLiteral("the database already holds %1: import into a new, empty "
                                       "database")
                            .arg(table));
    }
    const QJsonArray tables = root.value(QStringLiteral("tables")).toArray();
    QStringList seen;
    for (const QJsonValue& t : tables) {
        const QJsonObject object = t.toObject();
        const QString table = object.value(QStringLiteral("name")).toString();
        // Table names cannot be bound as parameters and are put into the SQL text below, so only
        // names from the list get that far.
        if (!dumpedTables().contains(table) || seen.contains(table))
            return fail(
                QStringLiteral("the dump holds an unknown or a second table \"%1\"").arg(table));
        seen << table;
        const QStringList have = dialect.columns(db, table);
        QStringList columns, types;
        for (const QJsonValue& c : object.value(QStringLiteral("columns")).toArray())
            columns << c.toString();
        for (const QJsonValue& c : object.value(QStringLiteral("types")).toArray())
            types << c.toString();
        if (columns.size() != types.size() || columns.isEmpty())
            return fail(QStringLiteral("the dump's %1 has no or mismatched columns").arg(table));
        // Column names also become SQL text, so each must exist in the table. The dump may name
        // fewer columns than the table has; the database then fills in the defaults of the others.
        for (const QString& c : std::as_const(columns))
            if (!have.contains(c, Qt::CaseInsensitive))
                return fail(QStringLiteral("%1 has no column \"%2\"").arg(table, c));
        // The first placeholder is fixed and the rest are repeated: three columns give "?" and two
        // times ",?", so VALUES (?,?,?). The check for empty columns above keeps the count from
        // going below zero.
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                .arg(table, columns.join(u','), QStringLiteral(",?").repeated(columns.size() - 1));
        if (!q.prepare(insert))
            return fail(q.lastError().text());
        // Counts from 1, for the messages only.
        int number = 0;
        for (const QJsonValue& r : object.value(QStringLiteral("rows")).toArray()) {
            ++number;
            const QJsonArray row = r.toArray();
            // A row that is not an array reads as an empty one and is refused here too, since
            // columns is not empty.
            if (row.size() != columns.size())
                return fail(QStringLiteral("%1 row %2 has %3 cells, not %4")
                                .arg(table)
                                .arg(number)
                                .arg(row.size())
                                .arg(columns.size()));
            // Each placeholder is bound again for each row, so no value of the previous row is
            // left in the prepared insert.
            for (int i = 0; i < columns.size(); ++i) {
                QVariant v;
                if (!value(row.at(i), types.at(i), &v))
                    return fail(QStringLiteral("%1 row %2: %3 is not of type %4")
                                    .arg(table)
                                    .arg(number)
                                    .arg(columns.at(i), types.at(i)));
                q.bindValue(i, v);
            }
            if (!q.exec())
                return fail(QStringLiteral("%1 row %2: %3")
                                .arg(table)
                                .arg(number)
                                .arg(q.lastError().text()));
        }
        // An insert that supplies its own id does not advance a PostgreSQL sequence, so the
        // dialect's follow-up statements run after the table's rows. They share the transaction,
        // and a failure among them undoes the import.
        if (columns.contains(QStringLiteral("id")))
            for (const QString& statement : dialect.afterExplicitIds(table, QStringLiteral("id")))
                if (!q.exec(statement))
                    return fail(q.lastError().text());
    }
    // A constraint that is checked only at commit fails here, and takes the same way out as a bad
    // row.
    if (!db.commit())
        return fail(db.lastError().text());
    return true;
}

} // namespace tolvar::server

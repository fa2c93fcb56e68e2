#pragma once

#include "world/GameContent.h"

#include <QString>

namespace tolvar::server {

// The item, NPC, shop and spell definitions in the server's database, one
// table per kind and one row per record number. The first start writes the
// built-in definitions once; from then on the database is their source, so
// what the editors save survives a restart.
class ContentStore {
public:
    explicit ContentStore(QString connectionName) : connection_(std::move(connectionName)) {}

    // Checks that the tables (made by the schema steps) have the columns of
    // the records' fields. On the first start writes every record of
    // `content`; afterwards replaces all of them by the stored ones. A
    // stored row that does not fit its record is skipped with a warning and
    // leaves that record unused.
    bool open(GameContent& content, QString* error);

    // Writes one record, replacing what was stored under its number.
    bool save(int number, const ItemRecord& record);
    bool save(int number, const NpcRecord& record);
    bool save(int number, const ShopRecord& record);
    bool save(int number, const SpellRecord& record);

    // The column of a record's n-th wire field (0 = the first after the
    // record number), for messages about a field; empty when out of range.
    template <typename R> static QString fieldName(int n);

private:
    template <typename R> bool saveRecord(int number, const R& record);

    QString connection_;
};

} // namespace tolvar::server

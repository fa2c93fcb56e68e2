#pragma once

#include "protocol.h"

#include <QString>

#include <array>
#include <optional>

namespace tolvar::server {

struct CharacterRecord {
    qint64 id = 0;
    qint64 accountId = 0;
    int slot = 0; // 1..MAX_CHARS
    QString name;
    int classNumber = 1;
    int sex = 0;
    int level = 1;
    int sprite = 0;
    int map = 0;
    int x = 0;
    int y = 0;
    int dir = DIR_DOWN;
};

// The characters of every account, three slots each; names unique without
// regard to case.
class CharacterStore {
public:
    explicit CharacterStore(QString connectionName) : connection_(std::move(connectionName)) {}

    std::array<std::optional<CharacterRecord>, MAX_CHARS> list(qint64 accountId) const;
    std::optional<CharacterRecord> findByName(const QString& name) const;
    // False when the slot is in use, the name is taken or the database refuses.
    bool create(CharacterRecord& record);
    bool remove(qint64 accountId, int slot);
    bool savePlace(const CharacterRecord& record);

private:
    QString connection_;
};

} // namespace tolvar::server

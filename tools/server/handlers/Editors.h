#pragma once

#include "Room.h"

#include <QHash>

namespace tolvar::server {

// The content editors: index windows, full records for editing, saves and
// deletes of item, NPC, shop and spell definitions. It knows which index
// window each staff member has open, to refresh it after a change.
class Editors : public Room {
public:
    // The access level the editors need.
    static constexpr int ACCESS = 3;

    explicit Editors(const Services& sv) : Room(sv) {}

    // For ItemRecord, NpcRecord, ShopRecord and SpellRecord.
    template <typename R> void handleEditorIndex(Session* s, PacketReader& r);
    template <typename R> void handleEditRecord(Session* s, PacketReader& r);
    template <typename R> void handleSaveRecord(Session* s, PacketReader& r);
    void handleDeleteContent(Session* s, PacketReader& r);

    // A closed connection has no index window open.
    void forget(quint64 sessionId) { indexOpen_.remove(sessionId); }

private:
    template <typename R> void storeRecord(Session* s, int number, const R& record);

    QHash<quint64, int> indexOpen_; // session id: the EditorMode its index window lists
};

} // namespace tolvar::server

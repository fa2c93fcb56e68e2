// The map exchange, movement, warps and key doors.

#include "game_server.h"

#include "movement_rules.h"
#include "packet_writer.h"
#include "server_log.h"

#include <QDateTime>

namespace tolvar::server {

namespace {
// Doors are opened and expired by this same clock, so their ticks can be compared.
qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

// The session given as except is left out, so a moving player does not block itself.
bool GameServer::playerAt(int map, int x, int y, const Session* except) const {
    for (Session* other : playersOn(map))
        if (other != except && other->character.x == x && other->character.y == y)
            return true;
    return false;
}

// Puts a player on a map and starts the map exchange. Everyone learns the
// new place from the player data: those on the old map stop showing them.
void GameServer::joinMap(Session* s, int map, int x, int y) {
    CharacterRecord& c = s->character;
    // Kept before the record is overwritten. A join to the same map is normal too, when a refused
    // edge request or broken warp needs an answer, and is not logged.
    const int oldMap = c.map;
    c.map = map;
    c.x = std::clamp(x, 0, MAX_MAPX);
    c.y = std::clamp(y, 0, MAX_MAPY);
    if (oldMap != map)
        qCInfo(lcServer).noquote() << c.name << "goes to map" << map;
    // Sent after the record is updated, so the packet is built from the new place.
    sendToAll(playerDataPacket(s));
    const GameMap* m = world_->map(map);
    // Counts checks still unanswered; handleMapCheckReply() takes one off for each reply, and
    // steps and edge requests are ignored until it is back at 0.
    ++s->pendingMapChecks;
    s->send(PacketWriter(SM_CheckForMap).add(map).add(m ? m->revision : 0).bytes());
}

// A reply with the single field "y" asks for the map data; one without that field goes on without
// it. Any other text in a single field is a fault.
void GameServer::handleMapCheckReply(Session* s, PacketReader& r) {
    bool needData = false;
    if (r.fieldCount() == 1) {
        const QString answer = r.text(1);
        if (answer != QLatin1String("y")) {
            s->fault(QStringLiteral("map check reply \"%1\"").arg(answer));
            return;
        }
        needData = true;
    }
    if (!checked(s, r))
        return;
    // Without this test an unasked reply would push the counter below zero. After two joins in a
    // row it stands at 2: the first reply brings it to 1 and is dropped, the second brings it to 0
    // and finishes the exchange.
    if (s->pendingMapChecks == 0) {
        s->fault(QStringLiteral("map check reply without a map check"));
        return;
    }
    // Only the answer to the latest check counts: an older one was about a
    // map the player has already left.
    if (--s->pendingMapChecks > 0)
        return;
    finishMapExchange(s, needData);
}

// Sends what is on the player's current map, in a fixed order: map data if asked for, items, NPCs,
// other players, open doors, and the end marker last.
void GameServer::finishMapExchange(Session* s, bool sendMapData) {
    const int map = s->character.map;
    if (sendMapData)
        s->send(mapDataPacket(map));
    s->send(mapItemListPacket());
    s->send(mapNpcListPacket(map));
    // The client forgets the other players when a map check arrives; they
    // come back here.
    for (Session* other : playersOn(map))
        if (other != s)
            s->send(playerDataPacket(other));
    // Only open doors are sent, with state 1.
    for (QPoint door : world_->openDoors(map))
        s->send(PacketWriter(SM_MapKeyState).add(door.x()).add(door.y()).add(1).bytes());
    s->send(PacketWriter(SM_MapDone).bytes());
}

QByteArray GameServer::mapDataPacket(int number) const {
    const GameMap* m = world_->map(number);
    // Stands in for a map that does not exist, so the packet still has all its fields. It must
    // live as long as m is used.
    const GameMap empty;
    if (!m)
        m = &empty;
    PacketWriter w(SM_MapData);
    w.add(number)
        .add(m->name)
        .add(m->revision)
        .add(m->moral)
        .add(m->tileSet)
        .add(m->up)
        .add(m->down)
        .add(m->left)
        .add(m->right)
        .add(m->music)
        .add(m->bootMap)
        .add(m->bootX)
        .add(m->bootY)
        .add(m->shop);
    // Tiles go column by column, eight values each. With the 12 rows of the built maps, tile 1, 0
    // starts 96 values after tile 0, 0.
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            const MapTile& t = m->tile(x, y);
            w.add(t.ground).add(t.mask).add(t.anim).add(t.fringe).add(t.type);
            w.add(t.data1).add(t.data2).add(t.data3);
        }
    }
    for (uint8_t n : m->npc)
        w.add(n);
    return w.bytes();
}

QByteArray GameServer::mapItemListPacket() const {
    // Items on maps arrive with a later release: every slot is empty.
    PacketWriter w(SM_MapItemList);
    for (int k = 0; k < MAX_MAP_ITEMS; ++k)
        w.add(0).add(0).add(0).add(0).add(0);
    return w.bytes();
}

// Every slot is written, even an empty one, so the place in the list tells the slot. An empty slot
// sends zeros instead of the position it may still hold.
QByteArray GameServer::mapNpcListPacket(int number) const {
    PacketWriter w(SM_MapNpcList);
    for (const MapNpc& npc : world_->npcs(number))
        w.add(npc.num).add(npc.num ? npc.x : 0).add(npc.num ? npc.y : 0).add(npc.num ? npc.dir : 0);
    return w.bytes();
}

void GameServer::handleMoveStep(Session* s, PacketReader& r) {
    const int dir = int(r.integer(DIR_UP, DIR_RIGHT));
    const int kind = int(r.integer(MOVE_WALK, MOVE_RUN));
    if (!checked(s, r))
        return;
    // Steps sent before the client saw the end of a map exchange belong to
    // the map it left.
    if (s->pendingMapChecks > 0)
        return;
    CharacterRecord& c = s->character;
    const GameMap* map = world_->map(c.map);
    if (!map)
        return;
    // checkStep() learns about open doors and occupied tiles through these two functions; the
    // player itself is left out of the second.
    const StepCheck step = checkStep(
        *map, c.x, c.y, dir, [&](int x, int y) { return world_->isDoorOpen(c.map, x, y); },
        [&](int x, int y) { return playerAt(c.map, x, y, s) || world_->npcAt(c.map, x, y); });
    // The turn counts even when the step is refused.
    c.dir = dir;
    if (step.result != StepResult::Moved) {
        // Refused: the player is sent the position the server holds, which has not changed.
        s->send(PacketWriter(SM_PlayerPosition).add(c.x).add(c.y).bytes());
        sendToMap(c.map, PacketWriter(SM_PlayerDir).add(s->playerIndex).add(dir).bytes(), s);
        return;
    }
    c.x = step.x;
    c.y = step.y;
    sendToMap(c.map,
              PacketWriter(SM_PlayerMove)
                  .add(s->playerIndex)
                  .add(c.x)
                  .add(c.y)
                  .add(dir)
                  .add(kind)
                  .bytes(),
              s);

    const MapTile& tile = map->tile(c.x, c.y);
    if (tile.type == TILE_TYPE_WARP) {
        // The target is tested first because joinMap() would clamp a bad position and accept any
        // map number. The town's smithy door holds 6, 7, 10: map 6 at 7, 10.
        if (world_->exists(tile.data1) && GameMap::onMap(tile.data2, tile.data3)) {
            joinMap(s, tile.data1, tile.data2, tile.data3);
        } else {
            qCWarning(lcServer) << "map" << c.map << "has a broken warp at" << c.x << c.y;
            joinMap(s, c.map, c.x, c.y); // the client waits for a map; give it this one
        }
    } else if (tile.type == TILE_TYPE_KEYOPEN && GameMap::onMap(tile.data1, tile.data2) &&
               map->tile(tile.data1, tile.data2).type == TILE_TYPE_KEY &&
               !world_->isDoorOpen(c.map, tile.data1, tile.data2)) {
        // Here data1 and data2 are the position of a key door on the same map. A door already open
        // is left alone, so stepping on the tile again does not put off its closing.
        world_->openDoor(c.map, tile.data1, tile.data2, nowMs() + options_.doorOpenMs);
        sendToMap(c.map,
                  PacketWriter(SM_MapKeyState).add(tile.data1).add(tile.data2).add(1).bytes());
        sendChat(s, QStringLiteral("A door has been unlocked."), chatcolour::Notice);
    }
}

void GameServer::handleFaceDirection(Session* s, PacketReader& r) {
    const int dir = int(r.integer(DIR_UP, DIR_RIGHT));
    if (!checked(s, r))
        return;
    s->character.dir = dir;
    sendToMap(s->character.map, PacketWriter(SM_PlayerDir).add(s->playerIndex).add(dir).bytes(), s);
}

// Moves a player over the edge of the map. While a map check is unanswered the request is dropped,
// as a join is already under way.
void GameServer::handleRequestAdjacentMap(Session* s, PacketReader& r) {
    const int dir = int(r.integer(DIR_UP, DIR_RIGHT));
    if (!checked(s, r))
        return;
    if (s->pendingMapChecks > 0)
        return;
    CharacterRecord& c = s->character;
    const GameMap* map = world_->map(c.map);
    // The player must stand on the edge that matches the direction; x 0 counts for left, but not
    // for up.
    const bool atEdge = (dir == DIR_UP && c.y == 0) || (dir == DIR_DOWN && c.y == MAX_MAPY) ||
                        (dir == DIR_LEFT && c.x == 0) || (dir == DIR_RIGHT && c.x == MAX_MAPX);
    const int next = map ? map->neighbour(dir) : 0;
    if (!atEdge || !world_->exists(next)) {
        // The client has stopped moving and waits for a map: give it the one
        // the player is on.
        joinMap(s, c.map, c.x, c.y);
        return;
    }
    c.dir = dir;
    int x = 0;
    int y = 0;
    edgeArrival(dir, c.x, c.y, &x, &y);
    // The tile opposite may be a wall, so the nearest walkable one is taken instead.
    const QPoint arrival = world_->arrivalPoint(next, QPoint(x, y));
    joinMap(s, next, arrival.x(), arrival.y());
}

void GameServer::handleUseItem(Session* s, PacketReader& r) {
    const int slot = int(r.integer(1, MAX_INV));
    if (!checked(s, r))
        return;
    // Slots are looked up in the starting inventory of the character's class. They count from 1,
    // and a slot past the end of the list gives no item and is refused like one that is not a key.
    const QList<InventoryEntry> inventory = content_->startingInventory(s->character.classNumber);
    const ItemDef* item =
        slot <= inventory.size() ? content_->item(inventory[slot - 1].item) : nullptr;
    if (!item || item->type != ITEM_TYPE_KEY) {
        sendChat(s, QStringLiteral("This feature is not available on this server yet."),
                 chatcolour::Refusal);
        return;
    }
    // A key opens the door the player faces.
    CharacterRecord& c = s->character;
    int x = 0;
    int y = 0;
    stepTarget(c.dir, c.x, c.y, &x, &y);
    const GameMap* map = world_->map(c.map);
    // At the edge of the map the faced tile can lie outside it, so onMap() has to come before
    // tile().
    if (!map || !GameMap::onMap(x, y) || map->tile(x, y).type != TILE_TYPE_KEY ||
        map->tile(x, y).data1 != item->number) {
        sendChat(s, QStringLiteral("There is no door here that this key opens."),
                 chatcolour::Notice);
        return;
    }
    // An open door keeps its closing time, but the player still gets the message. The key is not
    // used up.
    if (!world_->isDoorOpen(c.map, x, y)) {
        world_->openDoor(c.map, x, y, nowMs() + options_.doorOpenMs);
        sendToMap(c.map, PacketWriter(SM_MapKeyState).add(x).add(y).add(1).bytes());
    }
    sendChat(s, QStringLiteral("A door has been unlocked."), chatcolour::Notice);
}

void GameServer::closeExpiredDoors() {
    // The world closes the doors and names them; state 0 tells the players on each map.
    for (const auto& [map, door] : world_->closeExpiredDoors(nowMs()))
        sendToMap(map, PacketWriter(SM_MapKeyState).add(door.x()).add(door.y()).add(0).bytes());
}

void GameServer::handleQuitGame(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    s->close();
}

} // namespace tolvar::server

// The map exchange, movement, warps and key doors.

#include "Movement.h"

#include "ContentPackets.h"
#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"
#include "rules/MovementRules.h"

namespace tolvar::server {

// Puts a player on a map and starts the map exchange. Everyone learns the
// new place from the player data: those on the old map stop showing them.
void Movement::joinMap(Session* s, int map, int x, int y) {
    CharacterRecord& c = s->character;
    const int oldMap = c.map;
    c.map = map;
    c.x = std::clamp(x, 0, MAX_MAPX);
    c.y = std::clamp(y, 0, MAX_MAPY);
    if (oldMap != map) {
        qCInfo(lcServer).noquote() << c.name << "goes to map" << map;
        // A target is a thing on the map: kept, its slot number would name
        // whatever holds that slot on the new map.
        c.target = {};
        for (Session* other : players_.playersOn(oldMap))
            if (other->character.target.kind == TARGET_PLAYER &&
                other->character.target.index == s->playerIndex)
                other->character.target = {};
        play_.saveCharacter(s);
    }
    players_.sendToAll(players_.playerDataPacket(s));
    const MapRecord* m = world_->map(map);
    ++s->pendingMapChecks;
    s->send(PacketWriter(ServerMsg::CheckForMap).add(map).add(m ? m->Revision : 0).bytes());
}

void Movement::handleMapCheckReply(Session* s, PacketReader& r) {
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

void Movement::finishMapExchange(Session* s, bool sendMapData) {
    const int map = s->character.map;
    if (sendMapData)
        s->send(mapDataPacket(map));
    s->send(mapItemListPacket(map));
    s->send(mapNpcListPacket(map));
    // The client forgets the other players when a map check arrives; they
    // come back here.
    for (Session* other : players_.playersOn(map))
        if (other != s)
            s->send(players_.playerDataPacket(other));
    for (QPoint door : world_->openDoors(map))
        s->send(PacketWriter(ServerMsg::MapKeyState).add(door.x()).add(door.y()).add(1).bytes());
    s->send(PacketWriter(ServerMsg::MapDone).bytes());
}

QByteArray Movement::mapDataPacket(int number) const {
    const MapRecord* m = world_->map(number);
    const MapRecord empty;
    if (!m)
        m = &empty;
    PacketWriter w(ServerMsg::MapData);
    w.add(number);
    wire::MapPacketFields(*m, wire::Revision::With, [&w](const auto& field) { w.add(field); });
    return w.bytes();
}

QByteArray Movement::mapItemListPacket(int number) const {
    // Time passed on a map nobody was on: dropped items may be gone.
    world_->updateItems(number, now());
    Table<MapItemRecord, MAX_MAP_ITEMS> items;
    if (const MapState* state = world_->state(number))
        for (int k = 1; k <= MAX_MAP_ITEMS; ++k)
            items[k] = state->items[k - 1].item;
    return tolvar::server::mapItemListPacket(items);
}

QByteArray Movement::mapNpcListPacket(int number) const {
    return tick_->npcListPacket(number);
}

void Movement::handleMoveStep(Session* s, PacketReader& r) {
    const int dir = int(r.integer(DIR_UP, DIR_RIGHT));
    const int kind = int(r.integer(MOVE_WALK, MOVE_RUN));
    if (!checked(s, r))
        return;
    // Steps sent before the client saw the end of a map exchange belong to
    // the map it left.
    if (s->pendingMapChecks > 0)
        return;
    CharacterRecord& c = s->character;
    const MapRecord* map = world_->map(c.map);
    if (!map)
        return;
    const StepCheck step = checkStep(
        *map, c.x, c.y, dir, [&](int x, int y) { return world_->isDoorOpen(c.map, x, y); },
        [&](int x, int y) {
            return players_.playerAt(c.map, x, y, s) || world_->npcAt(c.map, x, y);
        });
    c.dir = dir;
    if (step.result != StepResult::Moved) {
        // Bumping into a friendly NPC makes it speak.
        int tx = 0;
        int ty = 0;
        stepTarget(dir, c.x, c.y, &tx, &ty);
        for (const MapNpc& npc : world_->npcs(c.map)) {
            const NpcRecord* rec = npc.Num ? content_->npc(npc.Num) : nullptr;
            if (rec && npc.X == tx && npc.Y == ty &&
                (rec->Behavior == NPC_BEHAVIOR_FRIENDLY ||
                 rec->Behavior == NPC_BEHAVIOR_SHOPKEEPER))
                play_.sayNpc(s, *rec);
        }
        s->send(PacketWriter(ServerMsg::PlayerPosition).add(c.x).add(c.y).bytes());
        players_.sendToMap(
            c.map, PacketWriter(ServerMsg::PlayerDir).add(s->playerIndex).add(dir).bytes(), s);
        return;
    }
    c.x = step.x;
    c.y = step.y;
    players_.sendToMap(c.map,
                       stepPacket(ServerMsg::PlayerMove, s->playerIndex, c.x, c.y, dir, kind), s);

    const TileRecord& tile = map->Tile(c.x, c.y);
    if (tile.Type == TILE_TYPE_WARP) {
        if (world_->exists(tile.Data1) && IsOnMap(tile.Data2, tile.Data3)) {
            joinMap(s, tile.Data1, tile.Data2, tile.Data3);
        } else {
            qCWarning(lcServer) << "map" << c.map << "has a broken warp at" << c.x << c.y;
            joinMap(s, c.map, c.x, c.y); // the client waits for a map; give it this one
        }
    } else if (tile.Type == TILE_TYPE_KEYOPEN && IsOnMap(tile.Data1, tile.Data2) &&
               map->Tile(tile.Data1, tile.Data2).Type == TILE_TYPE_KEY &&
               !world_->isDoorOpen(c.map, tile.Data1, tile.Data2)) {
        world_->openDoor(c.map, tile.Data1, tile.Data2, now() + options_.doorOpenMs);
        players_.sendToMap(
            c.map,
            PacketWriter(ServerMsg::MapKeyState).add(tile.Data1).add(tile.Data2).add(1).bytes());
        sendChat(s, QStringLiteral("A door has been unlocked."), chatcolour::Notice);
    }
}

void Movement::handleFaceDirection(Session* s, PacketReader& r) {
    const int dir = int(r.integer(DIR_UP, DIR_RIGHT));
    if (!checked(s, r))
        return;
    s->character.dir = dir;
    players_.sendToMap(s->character.map,
                       PacketWriter(ServerMsg::PlayerDir).add(s->playerIndex).add(dir).bytes(), s);
}

void Movement::handleRequestAdjacentMap(Session* s, PacketReader& r) {
    const int dir = int(r.integer(DIR_UP, DIR_RIGHT));
    if (!checked(s, r))
        return;
    if (s->pendingMapChecks > 0)
        return;
    CharacterRecord& c = s->character;
    const MapRecord* map = world_->map(c.map);
    const bool atEdge = (dir == DIR_UP && c.y == 0) || (dir == DIR_DOWN && c.y == MAX_MAPY) ||
                        (dir == DIR_LEFT && c.x == 0) || (dir == DIR_RIGHT && c.x == MAX_MAPX);
    const int next = map ? mapNeighbour(*map, dir) : 0;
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
    const QPoint arrival = world_->arrivalPoint(next, QPoint(x, y));
    joinMap(s, next, arrival.x(), arrival.y());
}

void Movement::closeExpiredDoors() {
    for (const auto& [map, door] : world_->closeExpiredDoors(now()))
        players_.sendToMap(
            map, PacketWriter(ServerMsg::MapKeyState).add(door.x()).add(door.y()).add(0).bytes());
}

void Movement::handleQuitGame(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    s->close();
}

} // namespace tolvar::server

/*
 * Sends the optional feature packets, with `wants` and `settled` deciding who may have them. An
 * accepted answer stores the session's feature bits and opens its `seen_` entry, which records the
 * map and target it has been told of. `sweep` compares the world with `npcSaid_` and `playerSaid_`
 * and sends differences first, then serves arrivals and targets. `answered_` counts the
 * connections that answered, so that sweeps, hits and item saves cost next to nothing while it is
 * 0.
 */
#include "Extensions.h"

#include "net/PacketWriter.h"
#include "world/GameContent.h"
#include "world/World.h"

#include <algorithm>

namespace tolvar::server {

namespace {

PacketWriter extension(ExtensionMsg number) {
    // The writer takes the original numbers; these follow them.
    return PacketWriter(static_cast<ServerMsg>(static_cast<int>(number)));
}

QByteArray healthPacket(ExtensionMsg number, int index, int percent) {
    return extension(number).add(index).add(percent).bytes();
}

// Rounds down and stays within 0 to 100: 1 of 300 gives 0, 150 of 100 gives 100, and a negative
// value counts as 0. Without a positive maximum the answer is 100, which also avoids dividing by
// zero. The product is taken in 64 bits because a large value times 100 can overflow an int.
int percentOf(int value, int maximum) {
    if (maximum <= 0)
        return 100;
    return std::clamp(int(qint64(std::max(0, value)) * 100 / maximum), 0, 100);
}

} // namespace

bool Extensions::wants(const Session* s, std::uint32_t feature) {
    return s->featuresAnswered && (s->features & feature) != 0;
}

bool Extensions::settled(const Session* s) {
    return s->stage == Stage::InGame && !s->isClosing() && s->pendingMapChecks == 0;
}

void Extensions::offer(Session* s) {
    PacketWriter w = extension(ExtensionMsg::ServerFeatures);
    for (const QString& word : WordsOfFeatures(OFFERED))
        w.add(word);
    s->send(w.bytes());
}

void Extensions::handleClientFeatures(Session* s, PacketReader& r) {
    if (s->featuresAnswered) {
        s->fault(QStringLiteral("a second feature answer"));
        return;
    }
    // Tested before the loop, so the number of words read has a fixed limit.
    if (r.fieldCount() > MAX_FEATURE_WORDS) {
        s->fault(QStringLiteral("a feature answer of %1 words").arg(r.fieldCount()));
        return;
    }
    // The bits are only combined, so a word given twice changes nothing. They stay local until
    // `checked` has accepted the whole answer.
    std::uint32_t features = 0;
    for (int i = 0; i < r.fieldCount(); ++i)
        features |= FeatureOfWord(r.text(MAX_FEATURE_WORD));
    if (!checked(s, r))
        return;
    // Only what was offered counts.
    s->features = features & OFFERED;
    s->featuresAnswered = true;
    // The count and the `seen_` entry are made together and must go together. The fresh entry has
    // map 0, so the next sweep treats a player already in the game as newly arrived.
    ++answered_;
    seen_.insert(s->id(), Seen{});
    // Answered late, in the game: the details it would have had at entry.
    if (s->stage == Stage::InGame)
        sendItemDetails(s);
}

void Extensions::forget(const Session* s) {
    // The count falls only if an entry was really removed, so a second call for the same session
    // does no harm.
    if (s->featuresAnswered && seen_.remove(s->id()) > 0)
        --answered_;
}

int Extensions::npcPercent(const MapNpc& npc) const {
    // An empty slot gives -1, apart from the 0 of an NPC with hardly any health.
    return npc.Num == 0 ? -1 : percentOf(npc.hp, npc.maxHp);
}

int Extensions::playerPercent(const Session* s) const {
    // While `maxHpOf` is not set, health is measured against itself and comes out as 100.
    return percentOf(s->character.hp, maxHpOf ? maxHpOf(s) : s->character.hp);
}

void Extensions::sendToMap(int map, std::uint32_t feature, const QByteArray& packet,
                           const Session* except) {
    for (Session* s : players_.playersOn(map)) {
        if (s == except || !wants(s, feature) || !settled(s))
            continue;
        // One who has not had this map's state yet gets all of it soon.
        if (seen_.value(s->id()).map != map)
            continue;
        s->send(packet);
    }
}

void Extensions::arrive(Session* s, Seen& seen) {
    const int map = s->character.map;
    // Set before the feature test on purpose: `sendToMap` goes by this map for every feature, so a
    // client without health packets must be marked too, or it would miss the hits.
    seen.map = map;
    if (!wants(s, FEATURE_HEALTH))
        return;
    const std::array<MapNpc, MAX_MAP_NPCS>& npcs = world_.npcs(map);
    // Array positions count from 0, slots in packets from 1.
    for (int k = 0; k < MAX_MAP_NPCS; ++k)
        if (npcs[k].Num != 0)
            s->send(healthPacket(ExtensionMsg::NpcHealth, k + 1, npcPercent(npcs[k])));
    for (Session* other : players_.playersOn(map))
        if (settled(other))
            s->send(
                healthPacket(ExtensionMsg::PlayerHealth, other->playerIndex, playerPercent(other)));
}

void Extensions::followTarget(Session* s, Seen& seen) {
    // The target as the player sees it: gone with a kill, a pick-up, or when
    // either side leaves the map.
    const CharacterRecord& c = s->character;
    int kind = c.target.kind;
    const int index = c.target.index;
    if (kind == TARGET_PLAYER) {
        const Session* p = players_.player(index);
        if (!p || p->character.map != c.map || !settled(p))
            kind = TARGET_NONE;
    } else if (kind == TARGET_NPC) {
        // The index is tested before it is used, since a target may hold a number outside the
        // slots.
        if (index < 1 || index > MAX_MAP_NPCS || world_.npcs(c.map)[index - 1].Num == 0)
            kind = TARGET_NONE;
    } else if (kind == TARGET_ITEM) {
        const MapState* state = world_.state(c.map);
        if (!state || index < 1 || index > MAX_MAP_ITEMS || state->items[index - 1].item.Num == 0)
            kind = TARGET_NONE;
    } else {
        kind = TARGET_NONE;
    }
    // No target is always told with index 0. When NPC 3 dies, its target changes from index 3 to
    // none with 0, which goes out once; the comparison below keeps later sweeps quiet.
    // `character.target` itself is not changed here.
    const int shownIndex = kind == TARGET_NONE ? 0 : index;
    if (kind == seen.targetKind && shownIndex == seen.targetIndex)
        return;
    seen.targetKind = kind;
    seen.targetIndex = shownIndex;
    s->send(extension(ExtensionMsg::Target).add(kind).add(shownIndex).bytes());
}

void Extensions::sweep() {
    if (answered_ == 0)
        return;
    // Health said map by map, to those already holding the map's state.
    QHash<int, bool> maps;
    // The hash serves as a set, so a map with many players is examined once. Maps without a
    // settled player are passed over and keep their old values.
    for (Session* s : players_.playersInGame())
        if (settled(s))
            maps.insert(s->character.map, true);
    for (auto it = maps.constBegin(); it != maps.constEnd(); ++it) {
        const int map = it.key();
        auto said = npcSaid_.find(map);
        if (said == npcSaid_.end()) {
            std::array<int, MAX_MAP_NPCS> none;
            // With -1 everywhere, each NPC present at the first look counts as a change.
            none.fill(-1);
            said = npcSaid_.insert(map, none);
        }
        const std::array<MapNpc, MAX_MAP_NPCS>& npcs = world_.npcs(map);
        for (int k = 0; k < MAX_MAP_NPCS; ++k) {
            const int percent = npcPercent(npcs[k]);
            if (percent == (*said)[k])
                continue;
            (*said)[k] = percent;
            // An emptied slot is remembered but not sent. Remembering it matters: an NPC that goes
            // from 100 to gone and back to 100 is told again, if a sweep saw the gap.
            if (percent >= 0)
                sendToMap(map, FEATURE_HEALTH,
                          healthPacket(ExtensionMsg::NpcHealth, k + 1, percent));
        }
    }
    for (Session* s : players_.playersInGame()) {
        if (!settled(s))
            continue;
        const int index = s->playerIndex;
        // A new player in the slot is said afresh, whatever the last one was.
        const PlayerSaid now{s->id(), s->character.map, playerPercent(s)};
        if (playerSaid_[index] == now)
            continue;
        playerSaid_[index] = now;
        // The player arriving gets its own health with the map's state.
        sendToMap(now.map, FEATURE_HEALTH,
                  healthPacket(ExtensionMsg::PlayerHealth, index, now.percent), s);
        if (wants(s, FEATURE_HEALTH) && seen_.value(s->id()).map == now.map)
            s->send(healthPacket(ExtensionMsg::PlayerHealth, index, now.percent));
    }
    // Arrivals and targets, connection by connection.
    for (Session* s : players_.playersInGame()) {
        // This pass comes last. A newcomer's `seen.map` still differs during the two passes above,
        // so their changes skip it, and `arrive` then sends the full state once. Arriving first
        // would send some of it twice.
        if (!s->featuresAnswered || !settled(s))
            continue;
        Seen& seen = seen_[s->id()];
        if (seen.map != s->character.map)
            arrive(s, seen);
        if (wants(s, FEATURE_TARGET))
            followTarget(s, seen);
    }
}

void Extensions::damage(int map, int kind, int index, int amount) {
    if (answered_ == 0)
        return;
    sendToMap(
        map, FEATURE_DAMAGE,
        extension(ExtensionMsg::Damage).add(kind).add(index).add(std::max(0, amount)).bytes());
}

QByteArray Extensions::itemDetailsPacket(int number, const ItemRecord& item) {
    return extension(ExtensionMsg::ItemDetails)
        .add(number)
        .add(item.Data1)
        .add(item.Data2)
        .add(item.Data3)
        .bytes();
}

void Extensions::sendItemDetails(Session* s) {
    if (!wants(s, FEATURE_ITEMDETAILS))
        return;
    QByteArray all;
    // Numbers without an item are left out, and the rest go out joined in a single send.
    for (int n = 1; n <= MAX_ITEMS; ++n)
        if (const ItemRecord* item = content_.item(n))
            all += itemDetailsPacket(n, *item);
    s->send(all);
}

void Extensions::itemSaved(int number, const ItemRecord& item) {
    if (answered_ == 0)
        return;
    // Built once for all receivers. A deleted item is sent as well, with its three values at 0, so
    // that clients drop the old ones.
    const QByteArray packet = itemDetailsPacket(number, item);
    for (Session* s : players_.playersInGame())
        if (wants(s, FEATURE_ITEMDETAILS))
            s->send(packet);
}

} // namespace tolvar::server

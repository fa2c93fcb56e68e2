// A character in play: its first entry, the packets of its state, saving,
// and the game tick's view of the players.

#include "app/GameServer.h"

#include "ContentPackets.h"
#include "app/ServerLog.h"
#include "net/PacketWriter.h"

namespace tolvar::server {

void GameServer::startPlay(Session* s) {
    CharacterRecord& c = s->character;
    const ClassDef* cls = content_->classDef(c.classNumber);
    if (!c.started && cls) {
        c.started = true;
        c.str = cls->str;
        c.def = cls->def;
        c.speed = cls->speed;
        c.magi = cls->magi;
        c.exp = 0;
        c.points = 0;
        c.equipment = {};
        c.inventory = {};
        int slot = 1;
        for (const InventorySlot& item : content_->startingInventory(c.classNumber))
            c.inventory[slot++] = item;
        // A new character starts with its class weapon in hand.
        const ItemRecord* first = content_->item(c.inventory[1].Num);
        if (first && first->Type == ITEM_TYPE_WEAPON)
            c.equipment[EQUIPMENT_WEAPON - 1] = 1;
        const Vitals max = maxVitalsOf(s);
        c.hp = max.hp;
        c.mp = max.mp;
        c.sp = max.sp;
    }
    // Worn slots that no longer hold what they should are taken off.
    for (int e = 1; e <= EQUIPMENT_SLOTS; ++e)
        if (!wornItem(*content_, c, e))
            c.equipment[e - 1] = 0;
    const Vitals max = maxVitalsOf(s);
    c.hp = std::clamp(c.hp, 1, max.hp);
    c.mp = std::clamp(c.mp, 0, max.mp);
    c.sp = std::clamp(c.sp, 0, max.sp);
    const qint64 t = now();
    c.timers = {};
    c.timers.nextRegen = t + qint64(rules_.regenIntervalSecs) * 1000;
    c.timers.nextSave = t + qint64(rules_.saveIntervalSecs) * 1000;
}

Vitals GameServer::maxVitalsOf(const Session* s) const {
    const ClassDef* cls = content_->classDef(s->character.classNumber);
    return cls ? maxVitals(rules_, *cls, s->character) : Vitals{1, 0, 0};
}

void GameServer::sendVitals(Session* s) {
    const CharacterRecord& c = s->character;
    const Vitals max = maxVitalsOf(s);
    s->send(PacketWriter(ServerMsg::PlayerHp).add(max.hp).add(c.hp).bytes());
    s->send(PacketWriter(ServerMsg::PlayerMp).add(max.mp).add(c.mp).bytes());
    s->send(PacketWriter(ServerMsg::PlayerSp).add(max.sp).add(c.sp).bytes());
}

void GameServer::sendStats(Session* s) {
    const CharacterRecord& c = s->character;
    s->send(PacketWriter(ServerMsg::PlayerStats)
                .add(c.str)
                .add(c.def)
                .add(c.speed)
                .add(c.magi)
                .bytes());
}

void GameServer::sendWorn(Session* s) {
    PacketWriter w(ServerMsg::PlayerWornEquipment);
    for (int slot : s->character.equipment)
        w.add(slot);
    s->send(w.bytes());
}

void GameServer::sendInventorySlot(Session* s, int slot) {
    s->send(inventorySlotPacket(slot, s->character.inventory[slot]));
}

void GameServer::saveCharacter(Session* s) {
    if (characters_->save(s->character, s->stored ? &*s->stored : nullptr)) {
        s->stored = s->character;
        return;
    }
    // What the database holds now is not known for sure: the next save
    // writes everything.
    s->stored.reset();
    qCWarning(lcServer).noquote() << "could not save" << s->character.name;
}

Session* GameServer::player(int index) const {
    return index >= 1 && index <= MAX_PLAYERS ? players_[index] : nullptr;
}

void GameServer::gameTick() {
    std::array<TickPlayer, MAX_PLAYERS> inPlay;
    int count = 0;
    for (int i = 1; i <= MAX_PLAYERS; ++i) {
        Session* s = players_[i];
        // A player between maps joins the tick once the exchange is done.
        if (s && !s->isClosing() && s->pendingMapChecks == 0)
            inPlay[count++] = {i, &s->character};
    }
    tick_->run(now(), std::span(inPlay.data(), count));
}

void GameServer::toMap(int map, const QByteArray& packet) {
    sendToMap(map, packet);
}

void GameServer::toPlayer(int index, const QByteArray& packet) {
    if (Session* s = player(index))
        s->send(packet);
}

void GameServer::playerHit(int index, int damage, const NpcRecord& by) {
    // Killed earlier in the same tick, and on the way to another map.
    if (Session* s = player(index); s && s->pendingMapChecks == 0)
        hitPlayer(s, damage, QStringLiteral("the ") + by.Name.trimmed(), false);
}

void GameServer::save(int index) {
    if (Session* s = player(index))
        saveCharacter(s);
}

} // namespace tolvar::server

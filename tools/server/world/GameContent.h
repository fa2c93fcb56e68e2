#pragma once

#include "AssetManifest.h"
#include "net/ServerProtocol.h"
#include "protocol/Records.h"

#include <QList>
#include <QString>

namespace tolvar::server {

struct ClassDef {
    QString name;
    int hp = 0, mp = 0, sp = 0;
    int str = 0, def = 0, speed = 0, magi = 0;
    int sprite = 0;
    QString weapon; // item given to a new character of this class
};

// The definitions of classes, items, NPCs, shops and spells. Items, NPCs,
// shops and spells are the wire's full records, numbered from 1; a record
// with a blank name is unused. The built-in set takes picture and sprite
// numbers from the asset manifest by name.
class GameContent {
public:
    explicit GameContent(const AssetManifest& assets);

    const QList<ClassDef>& classes() const { return classes_; }
    const ClassDef* classDef(int number) const; // 1-based

    const Table<ItemRecord, MAX_ITEMS>& items() const { return items_; }
    const Table<NpcRecord, MAX_NPCS>& npcs() const { return npcs_; }
    const Table<ShopRecord, MAX_SHOPS>& shops() const { return shops_; }
    const Table<SpellRecord, MAX_SPELLS>& spells() const { return spells_; }

    // Nothing for a number outside the table or an unused record.
    const ItemRecord* item(int number) const;
    const NpcRecord* npc(int number) const;
    const ShopRecord* shop(int number) const;
    const SpellRecord* spell(int number) const;

    // Replace one record (the editors, the content store).
    void setItem(int number, const ItemRecord& record) { set(items_, number, record); }
    void setNpc(int number, const NpcRecord& record) { set(npcs_, number, record); }
    void setShop(int number, const ShopRecord& record) { set(shops_, number, record); }
    void setSpell(int number, const SpellRecord& record) { set(spells_, number, record); }
    // Counts the changes, for what is built from the records to know it is
    // out of date.
    quint64 revision() const { return revision_; }

    int itemNumber(const QString& name) const; // by name, 0 when unknown
    int npcNumber(const QString& name) const;
    int spellNumber(const QString& name) const;

    // A new character's inventory: its class weapon, a few potions, the key
    // of the old dungeon and some gold.
    QList<InventorySlot> startingInventory(int classNumber) const;

private:
    template <typename T, int N> void set(Table<T, N>& table, int number, const T& record) {
        table[number] = record;
        ++revision_;
    }

    quint64 revision_ = 0;
    QList<ClassDef> classes_;
    Table<ItemRecord, MAX_ITEMS> items_;
    Table<NpcRecord, MAX_NPCS> npcs_;
    Table<ShopRecord, MAX_SHOPS> shops_;
    Table<SpellRecord, MAX_SPELLS> spells_;
};

} // namespace tolvar::server

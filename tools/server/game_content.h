#pragma once

#include "asset_manifest.h"
#include "protocol.h"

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

struct ItemDef {
    int number = 0;
    QString name;
    int pic = 0;
    int type = ITEM_TYPE_NONE;
};

struct NpcDef {
    int number = 0;
    QString name;
    int sprite = 0;
};

struct ShopDef {
    int number = 0;
    QString name;
};

struct SpellDef {
    int number = 0;
    QString name;
    int mpReq = 0;
    int pic = 0;
};

struct InventoryEntry {
    int item = 0;
    int value = 0;
    int durability = 0;
};

// The built-in definitions of classes, items, NPCs, shops and spells, with
// picture and sprite numbers taken from the asset manifest by name.
class GameContent {
public:
    explicit GameContent(const AssetManifest& assets);

    const QList<ClassDef>& classes() const { return classes_; }
    const QList<ItemDef>& items() const { return items_; }
    const QList<NpcDef>& npcs() const { return npcs_; }
    const QList<ShopDef>& shops() const { return shops_; }
    const QList<SpellDef>& spells() const { return spells_; }

    const ClassDef* classDef(int number) const; // 1-based
    const ItemDef* item(int number) const;
    int itemNumber(const QString& name) const; // by item name, 0 when unknown
    int npcNumber(const QString& name) const;

    // A new character's inventory: its class weapon, a few potions, the key
    // of the old dungeon and some gold.
    QList<InventoryEntry> startingInventory(int classNumber) const;

private:
    QList<ClassDef> classes_;
    QList<ItemDef> items_;
    QList<NpcDef> npcs_;
    QList<ShopDef> shops_;
    QList<SpellDef> spells_;
};

} // namespace tolvar::server

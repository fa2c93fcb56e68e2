/*
 * Builds the starting definitions of classes, items and NPCs from seed lists and finds records by
 * number or name. Seeds refer to pictures by manifest name and to items by item name, and those
 * names become numbers here. Items must be filled before NPCs, because an NPC's drop is looked up
 * among them. Shops and spells stay empty until their setters are called. The constructor fills
 * the tables directly, so the revision is still 0 when it ends.
 */
#include "GameContent.h"

namespace tolvar::server {

namespace {

// The range is tested first, so a bad number never reaches the table. The pointer leads into the
// table, so replacing the record later changes what it shows.
template <typename R, int N> const R* used(const Table<R, N>& table, int number) {
    return Table<R, N>::inRange(number) && !table[number].Name.isBlank() ? &table[number] : nullptr;
}

// Padding around the stored name is ignored, but the name asked for must match exactly, case
// included. If two records share a name, the lower number wins.
template <typename R, int N> int numberOf(const Table<R, N>& table, const QString& name) {
    for (int n = 1; n <= N; ++n)
        if (table[n].Name.trimmed() == name)
            return n;
    return 0;
}

} // namespace

GameContent::GameContent(const AssetManifest& assets) {
    // A class's number is its position, Warrior being 1. The figures follow ClassDef's field
    // order, so the Mage has 70 hp, 120 mp and 40 sp. The weapon stays a name until a character is
    // created, which is why classes can come before items.
    classes_ = {
        {"Warrior", 120, 20, 60, 12, 10, 6, 2, assets.sprite("warrior"), "Short Sword"},
        {"Mage", 70, 120, 40, 4, 5, 7, 14, assets.sprite("mage"), "Staff"},
        {"Rogue", 90, 40, 90, 8, 6, 13, 4, assets.sprite("rogue"), "Axe"},
    };

    // Equipment: Data1 durability, Data2 its strength (damage or defence).
    // Potions: Data1 the amount. Spell scrolls: Data1 the spell they teach.
    struct ItemSeed {
        const char* name;
        // A name from the manifest, not the item's own: "Bitter Red Draught" is drawn with
        // "poison_red".
        const char* picture;
        int type;
        int data1;
        int data2;
    };
    // Position gives the item number: Short Sword is 1, Gold 19, Scroll of Fire 21. Inventory
    // slots hold these numbers, so a seed inserted in the middle would turn the items after it
    // into others.
    const ItemSeed itemSeeds[] = {
        {"Short Sword", "short_sword", ITEM_TYPE_WEAPON, 400, 3},
        {"Long Sword", "long_sword", ITEM_TYPE_WEAPON, 800, 6},
        {"Axe", "axe", ITEM_TYPE_WEAPON, 500, 4},
        {"Staff", "staff", ITEM_TYPE_WEAPON, 300, 2},
        {"Leather Armor", "leather_armor", ITEM_TYPE_ARMOR, 400, 2},
        {"Chain Mail", "chain_mail", ITEM_TYPE_ARMOR, 900, 5},
        {"Leather Cap", "leather_cap", ITEM_TYPE_HELMET, 300, 1},
        {"Iron Helmet", "iron_helmet", ITEM_TYPE_HELMET, 700, 3},
        {"Wooden Shield", "wooden_shield", ITEM_TYPE_SHIELD, 300, 1},
        {"Iron Shield", "iron_shield", ITEM_TYPE_SHIELD, 800, 3},
        {"Red Potion", "red_potion", ITEM_TYPE_POTIONADDHP, 40, 0},
        {"Blue Potion", "blue_potion", ITEM_TYPE_POTIONADDMP, 40, 0},
        {"Green Potion", "green_potion", ITEM_TYPE_POTIONADDSP, 50, 0},
        {"Bitter Red Draught", "poison_red", ITEM_TYPE_POTIONSUBHP, 25, 0},
        {"Bitter Blue Draught", "poison_blue", ITEM_TYPE_POTIONSUBMP, 25, 0},
        {"Bitter Green Draught", "poison_green", ITEM_TYPE_POTIONSUBSP, 25, 0},
        {"Iron Key", "iron_key", ITEM_TYPE_KEY, 0, 0},
        {"Gold Key", "gold_key", ITEM_TYPE_KEY, 0, 0},
        {"Gold", "gold_coins", ITEM_TYPE_CURRENCY, 0, 0},
        {"Scroll of Healing", "scroll_heal", ITEM_TYPE_SPELL, 1, 0},
        {"Scroll of Fire", "scroll_fire", ITEM_TYPE_SPELL, 2, 0},
    };
    int number = 1;
    for (const ItemSeed& seed : itemSeeds) {
        ItemRecord& r = items_[number++];
        r.Name.set(QString::fromLatin1(seed.name));
        // The manifest admits no number above 32767, so the narrowing keeps the value. An unknown
        // picture becomes 0.
        r.Pic = int16_t(assets.item(seed.picture));
        r.Type = uint8_t(seed.type);
        r.Data1 = int16_t(seed.data1);
        r.Data2 = int16_t(seed.data2);
    }

    // Monsters grow stronger from the fields to the forest to the dungeon.
    struct NpcSeed {
        const char* name;
        const char* sprite;
        const char* say;
        int behaviour;
        int range;
        int spawnSecs;
        // An item name from the seeds above, or null for an NPC that drops nothing.
        const char* drop;
        int dropValue;
        int dropChance; // one in this many
        int str, def, speed, magi;
    };
    // Numbers follow position here too, from Shopkeeper 1 to Forest Sign 15. Read across, the
    // Slime has range 3, returns after 15 seconds, drops Gold with value 5 one time in 2, and has
    // str 2, def 0, speed 2 and magi 0.
    const NpcSeed npcSeeds[] = {
        {"Shopkeeper", "shopkeeper",
         "Potions, armour and spell scrolls, Fire among them. Press Trade.",
         NPC_BEHAVIOR_SHOPKEEPER, 0, 30, nullptr, 0, 0, 10, 10, 5, 5},
        {"Town Guard", "guard", "Halt, criminal!", NPC_BEHAVIOR_GUARD, 6, 60, nullptr, 0, 0, 30, 25,
         10, 5},
        {"Townsman", "townsman", "Mind the rats in the fields.", NPC_BEHAVIOR_FRIENDLY, 0, 30,
         nullptr, 0, 0, 5, 5, 4, 1},
        {"Townswoman", "townswoman", "They say skeletons walk the old dungeon.",
         NPC_BEHAVIOR_FRIENDLY, 0, 30, nullptr, 0, 0, 5, 5, 4, 1},
        {"Slime", "slime", "Blub!", NPC_BEHAVIOR_ATTACKWHENATTACKED, 3, 15, "Gold", 5, 2, 2, 0, 2,
         0},
        {"Rat", "rat", "Squeak!", NPC_BEHAVIOR_ATTACKONSIGHT, 3, 20, "Red Potion", 1, 4, 3, 1, 4,
         0},
        {"Bat", "bat", "Screech!", NPC_BEHAVIOR_ATTACKONSIGHT, 4, 25, "Gold", 10, 2, 5, 2, 9, 0},
        {"Wolf", "wolf", "Grrr...", NPC_BEHAVIOR_ATTACKONSIGHT, 5, 40, "Leather Cap", 0, 5, 8, 4, 8,
         0},
        {"Skeleton", "skeleton", "Join us...", NPC_BEHAVIOR_ATTACKONSIGHT, 5, 60, "Iron Helmet", 0,
         6, 12, 7, 5, 2},
        {"Goblin", "goblin", "Shiny things! Mine!", NPC_BEHAVIOR_ATTACKONSIGHT, 6, 60, "Chain Mail",
         0, 8, 15, 9, 7, 3},
        // Those who show the way: they speak when bumped into.
        {"Town Guide", "elder",
         "Fields lie east, the Forest north of them; its cave leads down to the Old Dungeon.",
         NPC_BEHAVIOR_FRIENDLY, 0, 30, nullptr, 0, 0, 5, 5, 0, 1},
        {"Signpost", "signpost", "East: Green Fields (rats, slimes). Shops: here and the smithy.",
         NPC_BEHAVIOR_FRIENDLY, 0, 30, nullptr, 0, 0, 1, 1, 0, 0},
        {"Smith", "shopkeeper",
         "Swords, axes, shields and caps. I mend worn gear too. Press Trade.",
         NPC_BEHAVIOR_SHOPKEEPER, 0, 30, nullptr, 0, 0, 10, 10, 5, 5},
        {"Field Sign", "signpost", "West: Tolvar Town. North: Whispering Forest (wolves, goblins).",
         NPC_BEHAVIOR_FRIENDLY, 0, 30, nullptr, 0, 0, 1, 1, 0, 0},
        {"Forest Sign", "signpost", "The cave: Old Dungeon (bats, skeletons). South: Green Fields.",
         NPC_BEHAVIOR_FRIENDLY, 0, 30, nullptr, 0, 0, 1, 1, 0, 0},
    };
    // NPCs have their own numbering, so the counter starts over.
    number = 1;
    for (const NpcSeed& seed : npcSeeds) {
        NpcRecord& r = npcs_[number++];
        r.Name.set(QString::fromLatin1(seed.name));
        r.AttackSay.set(QString::fromLatin1(seed.say));
        r.Sprite = int16_t(assets.sprite(seed.sprite));
        r.SpawnSecs = seed.spawnSecs;
        r.Behavior = uint8_t(seed.behaviour);
        r.Range = uint8_t(seed.range);
        // The Skeleton's "Iron Helmet" becomes 8. A name that matches no item gives 0, the same as
        // no drop, so a misspelling passes silently.
        r.DropItem = uint8_t(seed.drop ? itemNumber(QString::fromLatin1(seed.drop)) : 0);
        r.DropItemValue = int16_t(seed.dropValue);
        r.DropChance = int16_t(seed.dropChance);
        r.Str = uint8_t(seed.str);
        r.Def = uint8_t(seed.def);
        r.Speed = uint8_t(seed.speed);
        r.Magi = uint8_t(seed.magi);
    }
    // Shops and spells are the starter content's, written with the rest on
    // the first start.
}

// Class 1 is at index 0, and numbers outside the list give null. The list does not change after
// construction, so the pointer lasts as long as this object.
const ClassDef* GameContent::classDef(int number) const {
    return number >= 1 && number <= classes_.size() ? &classes_[number - 1] : nullptr;
}

const ItemRecord* GameContent::item(int number) const {
    return used(items_, number);
}

const NpcRecord* GameContent::npc(int number) const {
    return used(npcs_, number);
}

// Null for every number until setShop has stored a named record, since the constructor seeds none.
const ShopRecord* GameContent::shop(int number) const {
    return used(shops_, number);
}

const SpellRecord* GameContent::spell(int number) const {
    return used(spells_, number);
}

// The result 0 is no record's number, so it can be passed straight to item, which then returns
// null.
int GameContent::itemNumber(const QString& name) const {
    return numberOf(items_, name);
}

int GameContent::npcNumber(const QString& name) const {
    return numberOf(npcs_, name);
}

int GameContent::spellNumber(const QString& name) const {
    return numberOf(spells_, name);
}

// Names are looked up at each call, so the slots follow the current records. If an item has been
// renamed in the meantime, its slot is still added, with number 0.
QList<InventorySlot> GameContent::startingInventory(int classNumber) const {
    QList<InventorySlot> inventory;
    // Equipment starts at its full durability.
    const auto slot = [this](const QString& name, int value) {
        const int number = itemNumber(name);
        const ItemRecord* r = item(number);
        // Only equipment keeps durability in Data1. A Red Potion has its amount of 40 there, which
        // must not end up as wear. The Warrior's Short Sword becomes number 1, value 0, durability
        // 400.
        const bool worn = r && IsEquipment(r->Type);
        return InventorySlot{uint8_t(number), value, int16_t(worn ? r->Data1 : 0)};
    };
    // An unknown class gets no weapon but still receives the rest.
    if (const ClassDef* c = classDef(classNumber))
        inventory.append(slot(c->weapon, 0));
    inventory.append(slot(QStringLiteral("Red Potion"), 0));
    inventory.append(slot(QStringLiteral("Blue Potion"), 0));
    inventory.append(slot(QStringLiteral("Iron Key"), 0));
    // For currency the value is the amount held: number 19, value 50, durability 0.
    inventory.append(slot(QStringLiteral("Gold"), 50));
    return inventory;
}

} // namespace tolvar::server

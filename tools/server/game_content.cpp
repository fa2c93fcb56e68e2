/*
 * Fills the lists of classes, items, NPCs, shops and spells once, in the constructor, and answers
 * lookups by number or by name. Numbers follow the order of the seed tables and start at 1, so an
 * entry sits at its number minus one and 0 is free to mean unknown. startingInventory() ties the
 * lists together, going from class number to weapon name to item number.
 */
#include "game_content.h"

namespace tolvar::server {

GameContent::GameContent(const AssetManifest& assets) {
    // Values follow the field order of ClassDef, so the Warrior has 120 hp, 20 mp and 60 sp. The
    // last text must equal an item name below, because startingInventory() finds the weapon by it.
    classes_ = {
        {"Warrior", 120, 20, 60, 12, 10, 6, 2, assets.sprite("warrior"), "Short Sword"},
        {"Mage", 70, 120, 40, 4, 5, 7, 14, assets.sprite("mage"), "Staff"},
        {"Rogue", 90, 40, 90, 8, 6, 13, 4, assets.sprite("rogue"), "Axe"},
    };

    struct ItemSeed {
        const char* name;
        const char* picture;
        int type;
    };
    // The order fixes the item numbers: Short Sword is 1, Axe is 3 and Gold is 19. A row put in
    // the middle renumbers those after it.
    const ItemSeed itemSeeds[] = {
        {"Short Sword", "short_sword", ITEM_TYPE_WEAPON},
        {"Long Sword", "long_sword", ITEM_TYPE_WEAPON},
        {"Axe", "axe", ITEM_TYPE_WEAPON},
        {"Staff", "staff", ITEM_TYPE_WEAPON},
        {"Leather Armor", "leather_armor", ITEM_TYPE_ARMOR},
        {"Chain Mail", "chain_mail", ITEM_TYPE_ARMOR},
        {"Leather Cap", "leather_cap", ITEM_TYPE_HELMET},
        {"Iron Helmet", "iron_helmet", ITEM_TYPE_HELMET},
        {"Wooden Shield", "wooden_shield", ITEM_TYPE_SHIELD},
        {"Iron Shield", "iron_shield", ITEM_TYPE_SHIELD},
        {"Red Potion", "red_potion", ITEM_TYPE_POTIONADDHP},
        {"Blue Potion", "blue_potion", ITEM_TYPE_POTIONADDMP},
        {"Green Potion", "green_potion", ITEM_TYPE_POTIONADDSP},
        {"Bitter Red Draught", "poison_red", ITEM_TYPE_POTIONSUBHP},
        {"Bitter Blue Draught", "poison_blue", ITEM_TYPE_POTIONSUBMP},
        {"Bitter Green Draught", "poison_green", ITEM_TYPE_POTIONSUBSP},
        {"Iron Key", "iron_key", ITEM_TYPE_KEY},
        {"Gold Key", "gold_key", ITEM_TYPE_KEY},
        {"Gold", "gold_coins", ITEM_TYPE_CURRENCY},
        {"Scroll of Healing", "scroll_heal", ITEM_TYPE_SPELL},
        {"Scroll of Fire", "scroll_fire", ITEM_TYPE_SPELL},
    };
    int number = 1;
    for (const ItemSeed& seed : itemSeeds)
        items_.append({number++, seed.name, assets.item(seed.picture), seed.type});

    const char* const npcSeeds[][2] = {
        {"Shopkeeper", "shopkeeper"},
        {"Town Guard", "guard"},
        {"Townsman", "townsman"},
        {"Townswoman", "townswoman"},
        {"Slime", "slime"},
        {"Rat", "rat"},
        {"Bat", "bat"},
        {"Wolf", "wolf"},
        {"Skeleton", "skeleton"},
        {"Goblin", "goblin"},
    };
    // Each list has its own numbering, so the counter starts over.
    number = 1;
    for (const auto& seed : npcSeeds)
        npcs_.append({number++, seed[0], assets.sprite(seed[1])});

    shops_ = {{1, "General Store"}};

    struct SpellSeed {
        const char* name;
        int mp;
        const char* strip;
    };
    const SpellSeed spellSeeds[] = {
        {"Heal", 10, "heal"},           {"Fireball", 15, "fire"},  {"Frost", 15, "ice"},
        {"Lightning", 20, "lightning"}, {"Poison", 12, "poison"},  {"Shield", 18, "shield"},
        {"Teleport", 30, "teleport"},   {"Sparkle", 5, "sparkle"},
    };
    number = 1;
    for (const SpellSeed& seed : spellSeeds)
        spells_.append({number++, seed.name, seed.mp, assets.spell(seed.strip)});
}

const ClassDef* GameContent::classDef(int number) const {
    // The range is tested before the index is used, so 0, negative numbers and those past the end
    // give nullptr. The pointer leads into this object's list and must not outlive it.
    return number >= 1 && number <= classes_.size() ? &classes_[number - 1] : nullptr;
}

const ItemDef* GameContent::item(int number) const {
    return number >= 1 && number <= items_.size() ? &items_[number - 1] : nullptr;
}

int GameContent::itemNumber(const QString& name) const {
    // The comparison is exact, including case, and the first match wins.
    for (const ItemDef& item : items_)
        if (item.name == name)
            return item.number;
    return 0;
}

int GameContent::npcNumber(const QString& name) const {
    for (const NpcDef& npc : npcs_)
        if (npc.name == name)
            return npc.number;
    return 0;
}

QList<InventoryEntry> GameContent::startingInventory(int classNumber) const {
    QList<InventoryEntry> inventory;
    // Entries are item, value and durability: a Mage gets {4, 0, 100} for the Staff. An unknown
    // class gets no weapon but still the items below.
    if (const ClassDef* c = classDef(classNumber))
        inventory.append({itemNumber(c->weapon), 0, 100});
    inventory.append({itemNumber("Red Potion"), 0, 0});
    inventory.append({itemNumber("Blue Potion"), 0, 0});
    inventory.append({itemNumber("Iron Key"), 0, 0});
    // For gold the value is the amount, here 50.
    inventory.append({itemNumber("Gold"), 50, 0});
    return inventory;
}

} // namespace tolvar::server

/*
 * Supplies fixed captions chosen by position or value, so inserting or reordering a list entry
 * would relabel the values after it.
 */
#include "Captions.h"

namespace tolvar {

QStringList ItemTypeCaptions() {
    return {"None",          "Weapon",        "Armor",         "Helmet",        "Shield",
            "Potion Add HP", "Potion Add MP", "Potion Add SP", "Potion Sub HP", "Potion Sub MP",
            "Potion Sub SP", "Key",           "Currency",      "Spell"};
}

QStringList NpcBehaviorCaptions() {
    return {"Attack on sight", "Attack when attacked", "Friendly", "Shop keeper", "Guard"};
}

QStringList SpellTypeCaptions() {
    return {"Add HP", "Add MP", "Add SP", "Sub HP", "Sub MP", "Sub SP", "Give Item"};
}

// Index 0 stands for attribute 1: "Key", at index 4, is attribute 5.
QStringList TileAttributeCaptions() {
    return {"Blocked", "Warp", "Item", "Npc Avoid", "Key", "Key Open"};
}

// Any value other than 1 reads as "None".
QString MapMoralCaption(int moral) {
    return moral == 1 ? QStringLiteral("Safe Zone") : QStringLiteral("None");
}

} // namespace tolvar

#pragma once

#include <QString>

namespace tolvar {

struct GameState;
struct TradeItemRecord;

// What an item's kind is called in a tool tip ("Weapon", "Potion", ...).
QString ItemKindName(int type);

// A tool tip for item `itemNum`: its name and kind, then the numbers that
// matter for its kind when the server has told them (ItemDetails):
// damage or defence and durability for equipment, the amount for a potion,
// the spell a scroll teaches. `durability` is the carried piece's, or -1;
// `amount` a carried stack's, or -1. Empty for a number outside 1..255 or
// an item without a name.
QString ItemToolTip(const GameState& state, int itemNum, int durability = -1, int amount = -1);
// The tool tip of inventory slot 1..50; empty for an empty slot.
QString InventoryToolTip(const GameState& state, int slot);
// A shop's offer: what it asks and what it gives, then the given item's tip.
QString OfferToolTip(const GameState& state, const TradeItemRecord& offer);

} // namespace tolvar

#pragma once

#include <QString>

namespace tolvar {

struct GameState;

// Row i of the inventory list: "<free inventory slot>", or the slot number,
// ": " and the item's name, with the stack's amount for currency and
// " (worn)" for a worn slot.
QString InventoryRowText(const GameState& state, int slot);
// Row i of the repair list: "<empty slot>", or the slot number, ": " and
// the item's name.
QString RepairRowText(const GameState& state, int slot);

} // namespace tolvar

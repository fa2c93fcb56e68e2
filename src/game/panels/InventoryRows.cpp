/*
 * Formats one inventory slot as a line of text for the inventory or repair list, looking up the
 * slot's item number in the item table and returning a placeholder when the slot is empty.
 */
#include "InventoryRows.h"

#include "data/Enums.h"
#include "data/GameState.h"

namespace tolvar {

namespace {

bool IsWorn(const GameState& state, int slot) {
    if (!state.HasLocalPlayer())
        return false;
    // Equipment holds slot numbers, not item numbers, so of two slots with the same item only the
    // one worn is marked.
    for (const std::uint8_t worn : state.LocalPlayer().Equipment)
        if (worn == slot)
            return true;
    return false;
}

} // namespace

QString InventoryRowText(const GameState& state, int slot) {
    const InventorySlot& s = state.Inventory[slot];
    const int n = s.Num;
    if (n <= 0 || n > MAX_ITEMS)
        return QStringLiteral("<free inventory slot>");
    const ItemRecord& item = state.Item[n];
    const QString row = QString::number(slot) + QStringLiteral(": ") + item.Name.trimmed();
    // Currency is tested first, so its row shows the amount and never the worn mark: slot 3 with
    // 250 of an item named Gold gives "3: Gold (250)".
    if (item.Type == ITEM_TYPE_CURRENCY)
        return row + QStringLiteral(" (") + QString::number(s.Value) + QLatin1Char(')');
    if (IsWorn(state, slot))
        return row + QStringLiteral(" (worn)");
    return row;
}

QString RepairRowText(const GameState& state, int slot) {
    const int n = state.Inventory[slot].Num;
    if (n == 0)
        return QStringLiteral("<empty slot>");
    return QString::number(slot) + QStringLiteral(": ") + state.Item[n].Name.trimmed();
}

} // namespace tolvar

/*
 * Builds the multi-line tool tip texts for items, inventory slots and shop offers from the game
 * state. ItemToolTip does most of the work; the other two check their own input, then call it with
 * what they know about the piece. A negative durability or amount means that none was given, and
 * the line that would show it is shortened or left out. An empty string means there is nothing to
 * show.
 */
#include "ItemTips.h"

#include "data/Enums.h"
#include "data/GameState.h"

#include <QStringList>

namespace tolvar {

QString ItemKindName(int type) {
    switch (type) {
    case ITEM_TYPE_WEAPON:
        return QStringLiteral("Weapon");
    case ITEM_TYPE_ARMOR:
        return QStringLiteral("Armour");
    case ITEM_TYPE_HELMET:
        return QStringLiteral("Helmet");
    case ITEM_TYPE_SHIELD:
        return QStringLiteral("Shield");
    case ITEM_TYPE_POTIONADDHP:
    case ITEM_TYPE_POTIONADDMP:
    case ITEM_TYPE_POTIONADDSP:
    case ITEM_TYPE_POTIONSUBHP:
    case ITEM_TYPE_POTIONSUBMP:
    case ITEM_TYPE_POTIONSUBSP:
        return QStringLiteral("Potion");
    case ITEM_TYPE_KEY:
        return QStringLiteral("Key");
    case ITEM_TYPE_CURRENCY:
        return QStringLiteral("Currency");
    case ITEM_TYPE_SPELL:
        return QStringLiteral("Spell scroll");
    default:
        return QStringLiteral("Item");
    }
}

namespace {

// Called only for the six potion types, so the default branch stands for ITEM_TYPE_POTIONSUBSP.
QString PotionEffect(int type, int amount) {
    switch (type) {
    case ITEM_TYPE_POTIONADDHP:
        return QStringLiteral("Restores %1 HP").arg(amount);
    case ITEM_TYPE_POTIONADDMP:
        return QStringLiteral("Restores %1 MP").arg(amount);
    case ITEM_TYPE_POTIONADDSP:
        return QStringLiteral("Restores %1 SP").arg(amount);
    case ITEM_TYPE_POTIONSUBHP:
        return QStringLiteral("Takes %1 HP").arg(amount);
    case ITEM_TYPE_POTIONSUBMP:
        return QStringLiteral("Takes %1 MP").arg(amount);
    default:
        return QStringLiteral("Takes %1 SP").arg(amount);
    }
}

} // namespace

QString ItemToolTip(const GameState& state, int itemNum, int durability, int amount) {
    if (itemNum < 1 || itemNum > MAX_ITEMS)
        return {};
    const ItemRecord& item = state.Item[itemNum];
    const QString name = item.Name.trimmed();
    if (name.isEmpty())
        return {};
    QStringList lines{name, ItemKindName(item.Type)};
    const ExtensionState::ItemDetail& d = state.Ext.ItemDetails[itemNum];
    switch (item.Type) {
    case ITEM_TYPE_WEAPON:
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_HELMET:
    case ITEM_TYPE_SHIELD:
        // For equipment Data1 is the full durability and Data2 the damage or defence. With Data1
        // 50 and Data2 7, a weapon carried at durability 12 gives "Damage: 7" and "Durability: 12
        // / 50"; without a carried piece the second line is "Durability: 50".
        if (d.Known) {
            lines << (item.Type == ITEM_TYPE_WEAPON ? QStringLiteral("Damage: %1")
                                                    : QStringLiteral("Defence: %1"))
                         .arg(d.Data2);
            lines << (durability >= 0
                          ? QStringLiteral("Durability: %1 / %2").arg(durability).arg(d.Data1)
                          : QStringLiteral("Durability: %1").arg(d.Data1));
        } else if (durability >= 0) {
            // Without details the carried piece's own durability can still be shown, but not its
            // maximum.
            lines << QStringLiteral("Durability: %1").arg(durability);
        }
        break;
    case ITEM_TYPE_POTIONADDHP:
    case ITEM_TYPE_POTIONADDMP:
    case ITEM_TYPE_POTIONADDSP:
    case ITEM_TYPE_POTIONSUBHP:
    case ITEM_TYPE_POTIONSUBMP:
    case ITEM_TYPE_POTIONSUBSP:
        if (d.Known)
            lines << PotionEffect(item.Type, d.Data1);
        break;
    case ITEM_TYPE_SPELL:
        // For a scroll Data1 is a spell number, checked because it indexes Spell. A spell without
        // a name appears by number, as in "Teaches: spell 12".
        if (d.Known && d.Data1 >= 1 && d.Data1 <= MAX_SPELLS) {
            const QString spell = state.Spell[d.Data1].Name.trimmed();
            lines << QStringLiteral("Teaches: ") +
                         (spell.isEmpty() ? QStringLiteral("spell %1").arg(d.Data1) : spell);
        }
        break;
    case ITEM_TYPE_CURRENCY:
        // An amount of 0 is shown; only a negative one is left out.
        if (amount >= 0)
            lines << QStringLiteral("Amount: %1").arg(amount);
        break;
    default:
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

QString InventoryToolTip(const GameState& state, int slot) {
    if (slot < 1 || slot > MAX_INV)
        return {};
    const InventorySlot& s = state.Inventory[slot];
    const ItemRecord* item = s.Num >= 1 && s.Num <= MAX_ITEMS ? &state.Item[s.Num] : nullptr;
    if (!item)
        return {};
    // Durability is passed on only for equipment and the stack's value only for currency; -1
    // stands for "not given" with the other kinds.
    return ItemToolTip(state, s.Num, IsEquipment(item->Type) ? s.Dur : -1,
                       item->Type == ITEM_TYPE_CURRENCY ? s.Value : -1);
}

QString OfferToolTip(const GameState& state, const TradeItemRecord& offer) {
    if (offer.GiveItem < 1 || offer.GiveItem > MAX_ITEMS || offer.GetItem < 1 ||
        offer.GetItem > MAX_ITEMS)
        return {};
    // The player gives GiveItem and gets GetItem.
    QString tip = QStringLiteral("Asks: %1 %2\nGives: %3 %4")
                      .arg(offer.GiveValue)
                      .arg(state.Item[offer.GiveItem].Name.trimmed())
                      .arg(offer.GetValue)
                      .arg(state.Item[offer.GetItem].Name.trimmed());
    // An offer has no carried piece, so the defaults of -1 apply and equipment shows only its full
    // durability, if known. When the given item has no name, the tip ends after the two lines
    // above.
    const QString given = ItemToolTip(state, offer.GetItem);
    if (!given.isEmpty())
        tip += QStringLiteral("\n\n") + given;
    return tip;
}

} // namespace tolvar

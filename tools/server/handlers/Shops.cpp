// Shops: the trade list, deals and repairs, on maps that name a shop.

#include "Shops.h"

#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"
#include "rules/EffectRules.h"

namespace tolvar::server {

// Tells the player itself when there is no shop, so callers only return on nullptr. The number is
// filled in either way, and is 0 when the map is not found.
const ShopRecord* Shops::shopHere(Session* s, int* number) {
    const MapRecord* map = world_->map(s->character.map);
    const int n = map ? map->Shop : 0;
    const ShopRecord* shop = content_->shop(n);
    if (!shop)
        sendChat(s, QStringLiteral("There is no shop here."), chatcolour::Refusal);
    if (number)
        *number = n;
    return shop;
}

void Shops::handleRequestTrade(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    int number = 0;
    const ShopRecord* shop = shopHere(s, &number);
    if (!shop)
        return;
    if (!shop->JoinSay.isBlank())
        sendChat(s, shop->JoinSay.trimmed(), chatcolour::Say);
    // Every row of the trade table is sent, complete or not. The row number that comes back in a
    // deal counts differently, as handled in handleTradeDeal.
    PacketWriter w(ServerMsg::ShopTrade);
    w.add(number).add(shop->FixesItems);
    for (const TradeItemRecord& offer : shop->TradeItem)
        wire::TradeOfferFields(offer, [&w](const auto& field) { w.add(field); });
    s->send(w.bytes());
}

void Shops::handleTradeDeal(Session* s, PacketReader& r) {
    // The range only keeps the number to 16 bits; whether such a row exists is settled by
    // listedOffer below.
    const int row = int(r.integer(-32768, 32767));
    if (!checked(s, r))
        return;
    const ShopRecord* shop = shopHere(s);
    if (!shop)
        return;
    // The client lists only complete offers: its row counts those.
    const TradeItemRecord* offer = listedOffer(*shop, row);
    const ItemRecord* give = offer ? content_->item(offer->GiveItem) : nullptr;
    const ItemRecord* get = offer ? content_->item(offer->GetItem) : nullptr;
    if (!give || !get) {
        sendChat(s, QStringLiteral("That offer does not exist."), chatcolour::Refusal);
        return;
    }
    CharacterRecord& c = s->character;
    const bool giveCurrency = give->Type == ITEM_TYPE_CURRENCY;
    // One stack must cover the whole price: two stacks of 60 do not pay 100. For other items the
    // first slot holding one is taken, even if it is worn.
    int from = 0;
    for (int k = 1; k <= MAX_INV && from == 0; ++k)
        if (c.inventory[k].Num == offer->GiveItem &&
            (!giveCurrency || c.inventory[k].Value >= offer->GiveValue))
            from = k;
    if (from == 0) {
        sendChat(s,
                 giveCurrency
                     ? QStringLiteral("You need %1 %2 for that.")
                           .arg(offer->GiveValue)
                           .arg(give->Name.trimmed())
                     : QStringLiteral("You need the %1 for that.").arg(give->Name.trimmed()),
                 chatcolour::Refusal);
        return;
    }
    // Copies, not references: they undo the deal if the goods do not fit, and later show which
    // slots changed.
    const Table<InventorySlot, MAX_INV> before = c.inventory;
    const std::array<int, EQUIPMENT_SLOTS> wornBefore = c.equipment;
    InventorySlot& held = c.inventory[from];
    // Payment comes before the goods, so a slot emptied here can take them even when the inventory
    // was full. Paying 30 from a stack of 100 leaves 70; paying 30 from exactly 30 empties the
    // slot, and an item given away is also taken off.
    if (giveCurrency && held.Value > offer->GiveValue) {
        held.Value -= offer->GiveValue;
    } else {
        held = {};
        for (int& e : c.equipment)
            if (e == from)
                e = 0;
    }
    const bool getCurrency = get->Type == ITEM_TYPE_CURRENCY;
    const bool getEquipment = IsEquipment(get->Type);
    // An amount is kept only for currency, and equipment starts at its full durability from Data1.
    // Other goods carry 0 in both.
    const InventorySlot bought{uint8_t(offer->GetItem), getCurrency ? offer->GetValue : 0,
                               int16_t(getEquipment ? get->Data1 : 0)};
    // Nothing has been sent to the client yet, so restoring the two copies is enough to cancel the
    // deal.
    if (play_.giveItem(s, bought) == 0) {
        c.inventory = before;
        c.equipment = wornBefore;
        sendChat(s, QStringLiteral("Your inventory is full."), chatcolour::Refusal);
        return;
    }
    if (c.equipment != wornBefore)
        play_.sendWorn(s);
    // Comparing with the copy sends each changed slot once, even when the goods landed in the slot
    // that paid.
    for (int k = 1; k <= MAX_INV; ++k)
        if (!(c.inventory[k] == before[k]))
            play_.sendInventorySlot(s, k);
    sendChat(s, QStringLiteral("The trade was successful!"), chatcolour::Notice);
}

void Shops::handleFixItem(Session* s, PacketReader& r) {
    const int slot = int(r.integer(-32768, 32767));
    if (!checked(s, r))
        return;
    const ShopRecord* shop = shopHere(s);
    if (!shop)
        return;
    if (!shop->FixesItems) {
        sendChat(s, QStringLiteral("This shop does not repair items."), chatcolour::Refusal);
        return;
    }
    CharacterRecord& c = s->character;
    // The slot comes from the client, so it is tested before it is used as an index; a slot out of
    // range ends in the refusal below.
    const ItemRecord* item =
        c.inventory.inRange(slot) ? content_->item(c.inventory[slot].Num) : nullptr;
    // Relies on the item types from weapon to shield being numbered in one unbroken run.
    if (!item || item->Type < ITEM_TYPE_WEAPON || item->Type > ITEM_TYPE_SHIELD) {
        sendChat(s, QStringLiteral("Only weapons and armour can be repaired."),
                 chatcolour::Refusal);
        return;
    }
    // An item with Data1 of 40 and 25 left is missing 15, and the price is worked out from that.
    // At 0 or below there is nothing to repair.
    const int missing = item->Data1 - c.inventory[slot].Dur;
    if (missing <= 0) {
        sendChat(s, QStringLiteral("The %1 needs no repair.").arg(item->Name.trimmed()),
                 chatcolour::Notice);
        return;
    }
    const int cost = repairCost(rules_, missing);
    // Looks for the first single stack of any currency item that covers the cost; smaller stacks
    // are not added together.
    int purse = 0;
    for (int k = 1; k <= MAX_INV && purse == 0; ++k) {
        const ItemRecord* held = content_->item(c.inventory[k].Num);
        if (held && held->Type == ITEM_TYPE_CURRENCY && c.inventory[k].Value >= cost)
            purse = k;
    }
    if (purse == 0) {
        sendChat(
            s,
            QStringLiteral("Repair refused: you do not have enough gold. Repairing the %1 costs "
                           "%2 gold.")
                .arg(item->Name.trimmed())
                .arg(cost),
            chatcolour::Refusal);
        return;
    }
    // A stack spent to the last coin is emptied rather than left with a value of 0, and
    // clearInventorySlot sends that slot itself. The purse cannot be the slot under repair, since
    // currency was refused above.
    if (c.inventory[purse].Value == cost)
        play_.clearInventorySlot(s, purse);
    else {
        c.inventory[purse].Value -= cost;
        play_.sendInventorySlot(s, purse);
    }
    c.inventory[slot].Dur = item->Data1;
    play_.sendInventorySlot(s, slot);
    sendChat(
        s,
        QStringLiteral("The %1 has been repaired for %2 gold.").arg(item->Name.trimmed()).arg(cost),
        chatcolour::Notice);
}

} // namespace tolvar::server

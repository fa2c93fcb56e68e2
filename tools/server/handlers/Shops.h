#pragma once

#include "PlayState.h"

namespace tolvar::server {

// Shops: the trade list, deals and repairs, on maps that name a shop.
class Shops : public Room {
public:
    Shops(const Services& sv, PlayState& play) : Room(sv), play_(play) {}

    void handleRequestTrade(Session* s, PacketReader& r);
    void handleTradeDeal(Session* s, PacketReader& r);
    void handleFixItem(Session* s, PacketReader& r);

private:
    const ShopRecord* shopHere(Session* s, int* number = nullptr); // with a refusal when none

    PlayState& play_;
};

} // namespace tolvar::server

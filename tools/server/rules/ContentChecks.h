#pragma once

#include "protocol/Records.h"

#include <QString>

namespace tolvar::server {

// What a definition may refer to: the highest picture of each family and the
// number of classes.
struct ContentBounds {
    int itemPictures = 0;
    int sprites = 0;
    int spellPictures = 0;
    int classes = 0;
};

// Why an edited record cannot be stored, beyond the field widths the packet
// reader checks: a value outside what the field means (a picture that does
// not exist, an item number above 255, a negative amount). Empty when the
// record is fine.
QString recordFault(const ItemRecord& item, const ContentBounds& bounds);
QString recordFault(const NpcRecord& npc, const ContentBounds& bounds);
QString recordFault(const ShopRecord& shop, const ContentBounds& bounds);
QString recordFault(const SpellRecord& spell, const ContentBounds& bounds);

} // namespace tolvar::server

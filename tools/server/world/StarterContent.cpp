/*
 * Writes a fixed set of spells, their scroll items and two shops into the content. A spell is
 * followed at once by its scroll, and the shops come last: their offers are looked up by item
 * name, and a scroll not yet made would be left out. Spells and shops have fixed numbers, while
 * items are found by name or take a free number.
 */
#include "StarterContent.h"

#include "app/ServerLog.h"

namespace tolvar::server {

namespace {

// Item numbers start at 1, which leaves 0 free to say that no number is left.
int firstUnusedItem(const GameContent& content) {
    for (int n = 1; n <= MAX_ITEMS; ++n)
        if (content.items()[n].Name.isBlank())
            return n;
    return 0;
}

// One above the list index, so the first class gives 1 and 0 is left for a name no class has.
int classNumber(const GameContent& content, const QString& name) {
    for (int i = 0; i < content.classes().size(); ++i)
        if (content.classes().at(i).name == name)
            return i + 1;
    return 0;
}

// The scroll that teaches spell `spell`: the existing item of that name, or a
// new one.
void placeScroll(GameContent& content, const AssetManifest& assets, const QString& name,
                 const char* picture, int spell) {
    // Looking for the name first keeps the scroll's number when this runs again, so a second run
    // uses up no new ones.
    int number = content.itemNumber(name);
    if (number == 0)
        number = firstUnusedItem(content);
    if (number == 0) {
        qCWarning(lcServer).noquote() << "no item number left for" << name;
        return;
    }
    ItemRecord scroll;
    scroll.Name.set(name);
    scroll.Pic = int16_t(assets.item(QString::fromLatin1(picture)));
    scroll.Type = ITEM_TYPE_SPELL;
    scroll.Data1 = int16_t(spell);
    content.setItem(number, scroll);
}

// Items are named here, as their numbers are only known once the content is searched.
struct Offer {
    const char* give;
    int giveValue;
    const char* get;
    int getValue;
};

void placeShop(GameContent& content, int number, const char* name, const char* joinSay,
               const char* leaveSay, bool fixesItems, std::initializer_list<Offer> offers) {
    ShopRecord shop;
    shop.Name.set(QString::fromLatin1(name));
    shop.JoinSay.set(QString::fromLatin1(joinSay));
    shop.LeaveSay.set(QString::fromLatin1(leaveSay));
    shop.FixesItems = fixesItems ? 1 : 0;
    // Moves on only when an offer is stored, so there are no gaps: if the second of three offers
    // names a missing item, the third lands in row 2. Offers past MAX_TRADES are dropped.
    int row = 1;
    for (const Offer& o : offers) {
        const int give = content.itemNumber(QString::fromLatin1(o.give));
        const int get = content.itemNumber(QString::fromLatin1(o.get));
        // An offer naming an item that is not there stays empty.
        if (give != 0 && get != 0 && row <= MAX_TRADES)
            shop.TradeItem[row++] = {give, o.giveValue, get, o.getValue};
    }
    content.setShop(number, shop);
}

} // namespace

void addStarterShopsAndSpells(GameContent& content, const AssetManifest& assets) {
    // Data1 is the amount of HP, MP or SP; a give-item spell gives Data2 of
    // item Data1. Spell scrolls use the four scroll pictures in turn.
    struct SpellSeed {
        const char* name;
        const char* strip;
        int mp;
        const char* onlyClass; // nullptr: every class
        int level;
        int type;
        int amount;
        const char* scroll;
        const char* scrollPicture;
    };
    // The row order gives the spell numbers: Heal is 1 and Sparkle 8, so a row added in the middle
    // renumbers those after it. Level and type must fit 8 bits, mana and amount 16.
    const SpellSeed seeds[] = {
        {"Heal", "heal", 10, nullptr, 1, SPELL_TYPE_ADDHP, 30, "Scroll of Healing", "scroll_heal"},
        {"Fireball", "fire", 15, nullptr, 2, SPELL_TYPE_SUBHP, 20, "Scroll of Fire", "scroll_fire"},
        {"Frost", "ice", 15, nullptr, 3, SPELL_TYPE_SUBSP, 25, "Scroll of Frost", "scroll_ice"},
        {"Lightning", "lightning", 25, "Mage", 8, SPELL_TYPE_SUBHP, 45, "Scroll of Lightning",
         "scroll_lightning"},
        {"Poison", "poison", 12, nullptr, 3, SPELL_TYPE_SUBMP, 20, "Scroll of Poison",
         "scroll_fire"},
        {"Shield", "shield", 18, nullptr, 4, SPELL_TYPE_ADDSP, 40, "Scroll of Shielding",
         "scroll_ice"},
        {"Mana Draw", "drain", 0, nullptr, 2, SPELL_TYPE_ADDMP, 15, "Scroll of Mana Draw",
         "scroll_heal"},
        {"Sparkle", "sparkle", 5, nullptr, 1, SPELL_TYPE_GIVEITEM, 5, "Scroll of Sparkle",
         "scroll_lightning"},
    };
    const int gold = content.itemNumber(QStringLiteral("Gold"));
    int number = 1;
    for (const SpellSeed& seed : seeds) {
        SpellRecord r;
        r.Name.set(QString::fromLatin1(seed.name));
        r.Pic = int16_t(assets.spell(QString::fromLatin1(seed.strip)));
        r.MPReq = int16_t(seed.mp);
        r.ClassReq =
            uint8_t(seed.onlyClass ? classNumber(content, QString::fromLatin1(seed.onlyClass)) : 0);
        r.LevelReq = uint8_t(seed.level);
        r.Type = uint8_t(seed.type);
        // Sparkle puts the number of Gold in Data1 and 5 in Data2, so it gives 5 gold; for Heal,
        // Data1 is the 30 HP itself.
        if (seed.type == SPELL_TYPE_GIVEITEM) {
            r.Data1 = int16_t(gold);
            r.Data2 = int16_t(seed.amount);
        } else {
            r.Data1 = int16_t(seed.amount);
        }
        content.setSpell(number, r);
        // Comes before number is raised, as the scroll must store the number of the spell just
        // written.
        placeScroll(content, assets, QString::fromLatin1(seed.scroll), seed.scrollPicture, number);
        ++number;
    }

    // The player gives the first item and amount and gets the second; the
    // last rows buy back what monsters drop.
    placeShop(content, 1, "General Store",
              "Welcome to the General Store! Potions, armour and spell scrolls for gold.",
              "Come back soon.", false,
              {{"Gold", 10, "Red Potion", 1},
               {"Gold", 10, "Blue Potion", 1},
               {"Gold", 8, "Green Potion", 1},
               {"Gold", 40, "Leather Armor", 1},
               {"Gold", 60, "Scroll of Healing", 1},
               // A damage spell a new player can buy (Fireball, from level 2).
               {"Gold", 80, "Scroll of Fire", 1},
               {"Iron Helmet", 1, "Gold", 50},
               {"Chain Mail", 1, "Gold", 90}});
    // What the smithy sells and also buys back, it buys for less, so a round trip costs gold: the
    // Axe goes for 70 and returns 35, the Leather Cap for 25 and returns 10.
    placeShop(content, 2, "Smithy",
              "The forge is hot. Weapons, shields and caps for gold; Fix Item mends worn gear.",
              "Mind the sparks.", true,
              {{"Gold", 50, "Short Sword", 1},
               {"Gold", 70, "Axe", 1},
               {"Gold", 120, "Long Sword", 1},
               {"Gold", 25, "Leather Cap", 1},
               {"Gold", 30, "Wooden Shield", 1},
               {"Gold", 90, "Iron Shield", 1},
               {"Leather Cap", 1, "Gold", 10},
               {"Axe", 1, "Gold", 35}});
}

} // namespace tolvar::server

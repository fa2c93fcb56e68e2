/*
 * Checks an edited item, NPC, shop or spell record field by field. Each recordFault overload runs
 * its checks through a Checker, which keeps the first failure as a message and ignores later ones,
 * so the order of the checks decides what is reported. Fields whose meaning depends on the
 * record's type get limits chosen by that type.
 */
#include "ContentChecks.h"

#include "protocol/Enums.h"

#include <limits>

namespace tolvar::server {

namespace {

// Keeps the first fault found.
class Checker {
public:
    void name(const Text20& name) {
        if (name.isBlank())
            fail(QStringLiteral("a name is required"));
    }
    void range(const QString& what, qint64 value, qint64 min, qint64 max) {
        if (value < min || value > max)
            fail(QStringLiteral("%1 %2 is outside %3..%4").arg(what).arg(value).arg(min).arg(max));
    }
    // Picture 0 is none; the others must be among the generated pictures.
    void picture(const QString& what, int value, int count) {
        // The count is itself a valid number: with 3 pictures, 0 to 3 pass and 4 fails. With a
        // count of 0, picture 0 alone passes.
        if (value < 0 || value > count)
            fail(QStringLiteral("%1 %2 does not exist (there are %3)")
                     .arg(what)
                     .arg(value)
                     .arg(count));
    }
    void notNegative(const QString& what, qint64 value) {
        range(what, value, 0, std::numeric_limits<std::int32_t>::max());
    }
    QString fault() const { return fault_; }

private:
    void fail(const QString& why) {
        if (fault_.isEmpty())
            fault_ = why;
    }
    QString fault_;
};

} // namespace

QString recordFault(const ItemRecord& r, const ContentBounds& bounds) {
    Checker c;
    c.name(r.Name);
    c.picture(QStringLiteral("picture"), r.Pic, bounds.itemPictures);
    c.range(QStringLiteral("type"), r.Type, ITEM_TYPE_NONE, ITEM_TYPE_SPELL);
    // These run for every type, so a negative durability is reported as "data 1" and not by the
    // narrower check below.
    c.notNegative(QStringLiteral("data 1"), r.Data1);
    c.notNegative(QStringLiteral("data 2"), r.Data2);
    c.notNegative(QStringLiteral("data 3"), r.Data3);
    // Data1 and Data2 change meaning with the type. A weapon with Data1 2500 passes the general
    // check but fails here, as durability outside 0..2000. Types without a branch keep just the
    // general limits.
    if (IsEquipment(r.Type)) {
        c.range(QStringLiteral("durability"), r.Data1, 0, 2000);
        c.range(QStringLiteral("strength"), r.Data2, 0, 255);
    } else if (r.Type >= ITEM_TYPE_POTIONADDHP && r.Type <= ITEM_TYPE_POTIONSUBSP) {
        c.range(QStringLiteral("vital amount"), r.Data1, 0, 255);
    } else if (r.Type == ITEM_TYPE_SPELL) {
        // Starts at 1, not 0: a spell item must name a spell.
        c.range(QStringLiteral("spell"), r.Data1, 1, MAX_SPELLS);
    }
    return c.fault();
}

QString recordFault(const NpcRecord& r, const ContentBounds& bounds) {
    Checker c;
    c.name(r.Name);
    c.picture(QStringLiteral("sprite"), r.Sprite, bounds.sprites);
    c.range(QStringLiteral("spawn seconds"), r.SpawnSecs, 0, 86400);
    c.range(QStringLiteral("behaviour"), r.Behavior, NPC_BEHAVIOR_ATTACKONSIGHT,
            NPC_BEHAVIOR_GUARD);
    c.notNegative(QStringLiteral("drop chance"), r.DropChance);
    c.range(QStringLiteral("drop item"), r.DropItem, 0, MAX_ITEMS);
    c.notNegative(QStringLiteral("drop amount"), r.DropItemValue);
    return c.fault();
}

QString recordFault(const ShopRecord& r, const ContentBounds&) {
    Checker c;
    c.name(r.Name);
    c.range(QStringLiteral("fixes items"), r.FixesItems, 0, 1);
    // Offers are numbered from 1, and the number goes into the message. An all-zero offer passes,
    // since 0 is allowed in each of its four fields.
    for (int k = 1; k <= MAX_TRADES; ++k) {
        const TradeItemRecord& o = r.TradeItem[k];
        const QString offer = QStringLiteral("offer %1 ").arg(k);
        c.range(offer + QStringLiteral("give item"), o.GiveItem, 0, MAX_ITEMS);
        c.notNegative(offer + QStringLiteral("give value"), o.GiveValue);
        c.range(offer + QStringLiteral("get item"), o.GetItem, 0, MAX_ITEMS);
        c.notNegative(offer + QStringLiteral("get value"), o.GetValue);
    }
    return c.fault();
}

QString recordFault(const SpellRecord& r, const ContentBounds& bounds) {
    Checker c;
    c.name(r.Name);
    c.picture(QStringLiteral("animation"), r.Pic, bounds.spellPictures);
    c.range(QStringLiteral("MP"), r.MPReq, 0, 1000);
    c.range(QStringLiteral("class"), r.ClassReq, 0, bounds.classes);
    c.range(QStringLiteral("level"), r.LevelReq, 1, 100);
    c.range(QStringLiteral("type"), r.Type, SPELL_TYPE_ADDHP, SPELL_TYPE_GIVEITEM);
    // Data1 is an item number for this type and an amount for the others, so 0 is refused here but
    // accepted as a vital amount.
    if (r.Type == SPELL_TYPE_GIVEITEM)
        c.range(QStringLiteral("item"), r.Data1, 1, MAX_ITEMS);
    else
        c.range(QStringLiteral("vital amount"), r.Data1, 0, 255);
    c.notNegative(QStringLiteral("amount"), r.Data2);
    c.notNegative(QStringLiteral("data 3"), r.Data3);
    return c.fault();
}

} // namespace tolvar::server

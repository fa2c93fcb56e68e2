/*
 * Handles the packets that carry item, NPC, shop and spell definitions, open their editors, and
 * show the trade window and the player's spell list. A handler reads its fields into local values,
 * checks the reader once at the end, and only then writes to the game state, so a malformed packet
 * returns false with the state unchanged. The host is called last, when the state already holds
 * the new data. Update packets carry a short form of a record and edit packets the full one, which
 * also opens the editor.
 */
#include "Handlers.h"

#include "data/GameState.h"
#include "protocol/RecordFields.h"

#include <vector>

namespace tolvar {

namespace {

// Tables count from 1. Records without a name keep their line, so record n is always at list
// position n - 1: names "Sword" and "" give "1: Sword" and "2: ".
template <typename Records> QStringList NumberedNames(const Records& table) {
    QStringList lines;
    lines.reserve(table.size());
    for (int n = 1; n <= table.size(); ++n)
        lines << QString::number(n) + QStringLiteral(": ") + table[n].Name.trimmed();
    return lines;
}

// A mode that is none of the four content editors gives an empty list.
QStringList EditorIndexLines(const GameState& s, int editorMode) {
    switch (editorMode) {
    case EDITOR_ITEM:
        return NumberedNames(s.Item);
    case EDITOR_NPC:
        return NumberedNames(s.Npc);
    case EDITOR_SPELL:
        return NumberedNames(s.Spell);
    case EDITOR_SHOP:
        return NumberedNames(s.Shop);
    default:
        return {};
    }
}

// The lines are built before the window opens and are a copy of the names at that moment;
// HandleRefreshEditorIndex hands the host a newer list.
bool ShowIndex(HandlerContext& ctx, int editorMode, const QString& caption) {
    // Sets EditorMode. Modal: returns when the index window closes.
    ctx.host.ShowEditorIndex(editorMode, caption, EditorIndexLines(ctx.state, editorMode));
    return true;
}

// Reads a record number that must lie in 1 to max. A bad field marks the reader as failed, so the
// result may be used as a table index only after f.ok() has been checked.
int DefinitionIndex(FieldReader& f, int n, int max) {
    return f.Index(n, 1, max);
}

// Limits only offers in use, whose item names get looked up. With GetItem 0, a GiveItem above
// MAX_ITEMS passes; with GetItem 5 it fails the whole packet.
void CheckOffer(FieldReader& f, const TradeItemRecord& o) {
    if (o.inUse() && (o.GiveItem > MAX_ITEMS || o.GetItem > MAX_ITEMS))
        f.fail();
}

// Reads the four fields of a trade offer starting at `first`. An offer is in
// use when both item numbers are above 0; its item names are then looked up,
// so they must name items.
TradeItemRecord ReadOffer(FieldReader& f, int first) {
    TradeItemRecord o;
    RecordFieldReader read{f, first};
    wire::TradeOfferFields(o, read);
    CheckOffer(f, o);
    return o;
}

} // namespace

bool HandleItemEditorIndex(HandlerContext& ctx, FieldReader&) {
    return ShowIndex(ctx, EDITOR_ITEM, QStringLiteral("Item Index"));
}

bool HandleNpcEditorIndex(HandlerContext& ctx, FieldReader&) {
    return ShowIndex(ctx, EDITOR_NPC, QStringLiteral("NPC Index"));
}

bool HandleShopEditorIndex(HandlerContext& ctx, FieldReader&) {
    return ShowIndex(ctx, EDITOR_SHOP, QStringLiteral("Shop Index"));
}

bool HandleSpellEditorIndex(HandlerContext& ctx, FieldReader&) {
    return ShowIndex(ctx, EDITOR_SPELL, QStringLiteral("Spell Index"));
}

// The packet names no editor, so the host's current mode decides which table is listed.
bool HandleRefreshEditorIndex(HandlerContext& ctx, FieldReader&) {
    ctx.host.RefreshEditorIndex(EditorIndexLines(ctx.state, ctx.host.CurrentEditorMode()));
    return true;
}

bool HandleUpdateItem(HandlerContext& ctx, FieldReader& f) {
    const int n = DefinitionIndex(f, 1, MAX_ITEMS);
    ItemRecord r;
    RecordFieldReader read{f, 2};
    wire::ItemSummaryFields(r, read);
    if (!f.ok())
        return false;
    // The short form carries no data fields: they become 0.
    ctx.state.Item[n] = r;
    return true;
}

// Fills a fresh record, so nothing of the old one remains. It is stored before the editor opens,
// and the call to the host passes only the kind of editor, not the number.
bool HandleEditItem(HandlerContext& ctx, FieldReader& f) {
    const int n = DefinitionIndex(f, 1, MAX_ITEMS);
    ItemRecord r;
    RecordFieldReader read{f, 2};
    wire::ItemFields(r, read);
    if (!f.ok())
        return false;
    ctx.state.Item[n] = r;
    ctx.host.OpenContentEditor(static_cast<int>(EDITOR_ITEM));
    return true;
}

// Starts from a new NpcRecord, so what the short form leaves out is not kept from the old record,
// unlike in the shop and spell updates.
bool HandleUpdateNpc(HandlerContext& ctx, FieldReader& f) {
    const int n = DefinitionIndex(f, 1, MAX_NPCS);
    NpcRecord r;
    RecordFieldReader read{f, 2};
    wire::NpcSummaryFields(r, read);
    if (!f.ok())
        return false;
    ctx.state.Npc[n] = r;
    return true;
}

bool HandleEditNpc(HandlerContext& ctx, FieldReader& f) {
    const int n = DefinitionIndex(f, 1, MAX_NPCS);
    NpcRecord r;
    RecordFieldReader read{f, 2};
    wire::NpcFields(r, read);
    if (!f.ok())
        return false;
    ctx.state.Npc[n] = r;
    ctx.host.OpenContentEditor(static_cast<int>(EDITOR_NPC));
    return true;
}

bool HandleEditMap(HandlerContext& ctx, FieldReader&) {
    // The editor starts from the map in memory.
    ctx.host.OpenMapEditor();
    return true;
}

bool HandleUpdateShop(HandlerContext& ctx, FieldReader& f) {
    // On a bad number the old record must not be looked up, which is why the copy below depends on
    // f.ok(). The new fields go into that copy, so a later bad field leaves the table as it was.
    const int n = DefinitionIndex(f, 1, MAX_SHOPS);
    // The short form changes only its own fields of the record.
    ShopRecord r = f.ok() ? ctx.state.Shop[n] : ShopRecord{};
    RecordFieldReader read{f, 2};
    wire::ShopSummaryFields(r, read);
    if (!f.ok())
        return false;
    ctx.state.Shop[n] = r;
    return true;
}

bool HandleEditShop(HandlerContext& ctx, FieldReader& f) {
    const int n = DefinitionIndex(f, 1, MAX_SHOPS);
    ShopRecord r;
    RecordFieldReader read{f, 2};
    wire::ShopFields(r, read);
    // wire::ShopFields reads the offers as part of the record, so their item numbers are checked
    // here afterwards. This has to come before the f.ok() test, through which a bad offer rejects
    // the packet.
    for (const TradeItemRecord& o : r.TradeItem)
        CheckOffer(f, o);
    if (!f.ok())
        return false;
    ctx.state.Shop[n] = r;
    ctx.host.OpenContentEditor(static_cast<int>(EDITOR_SHOP));
    return true;
}

bool HandleUpdateSpell(HandlerContext& ctx, FieldReader& f) {
    const int n = DefinitionIndex(f, 1, MAX_SPELLS);
    // The short form changes only its own fields of the record.
    SpellRecord r = f.ok() ? ctx.state.Spell[n] : SpellRecord{};
    RecordFieldReader read{f, 2};
    wire::SpellSummaryFields(r, read);
    if (!f.ok())
        return false;
    ctx.state.Spell[n] = r;
    return true;
}

bool HandleEditSpell(HandlerContext& ctx, FieldReader& f) {
    const int n = DefinitionIndex(f, 1, MAX_SPELLS);
    SpellRecord r;
    RecordFieldReader read{f, 2};
    wire::SpellFields(r, read);
    if (!f.ok())
        return false;
    ctx.state.Spell[n] = r;
    ctx.host.OpenContentEditor(static_cast<int>(EDITOR_SPELL));
    return true;
}

// Field 1 is the shop, field 2 is 1 when item fixing is offered, and then come MAX_TRADES offers
// of four fields each: offer 1 is in fields 3 to 6, offer 2 in fields 7 to 10.
bool HandleShopTrade(HandlerContext& ctx, FieldReader& f) {
    const int s = DefinitionIndex(f, 1, MAX_SHOPS);
    const bool showFixItem = f.U8(2) == 1;
    std::array<TradeItemRecord, MAX_TRADES> offers{};
    for (int k = 1; k <= MAX_TRADES; ++k)
        offers[static_cast<std::size_t>(k - 1)] = ReadOffer(f, 3 + 4 * (k - 1));
    if (!f.ok())
        return false;
    GameState& st = ctx.state;
    // Kept for the trade rows' tool tips.
    for (int k = 1; k <= MAX_TRADES; ++k)
        st.Shop[s].TradeItem[k] = offers[static_cast<std::size_t>(k - 1)];
    // Unused offers are skipped, so a line's position is not its offer number.
    QStringList lines;
    for (const TradeItemRecord& o : offers) {
        // Item numbers of unused offers were not checked against the table, so they must be
        // skipped before the name lookups below.
        if (!o.inUse())
            continue;
        // For a shop "Smithy" that takes 10 "Gold" for 1 "Sword" the line reads "Give Smithy 10
        // Gold for 1 Sword".
        lines << QStringLiteral("Give ") + st.Shop[s].Name.trimmed() + QLatin1Char(' ') +
                     QString::number(o.GiveValue) + QLatin1Char(' ') +
                     st.Item[o.GiveItem].Name.trimmed() + QStringLiteral(" for ") +
                     QString::number(o.GetValue) + QLatin1Char(' ') +
                     st.Item[o.GetItem].Name.trimmed();
    }
    // Modal: returns when the trade window closes.
    ctx.host.ShowTrade(s, showFixItem, lines);
    return true;
}

// Reads pairs of spell slot and spell number. Slots that are not mentioned keep their spell,
// number 0 frees a slot, and if a slot comes twice the later pair wins.
bool HandleSpellList(HandlerContext& ctx, FieldReader& f) {
    // An odd field left over after the last pair is not part of any pair.
    const int pairs = f.count() / 2;
    // Changes are collected first and applied after the check, so a bad last pair does not leave
    // the earlier ones half applied.
    std::vector<std::pair<int, int>> changes;
    changes.reserve(static_cast<std::size_t>(pairs));
    for (int j = 1; j <= pairs; ++j)
        changes.emplace_back(f.Index(2 * j - 1, 1, MAX_PLAYER_SPELLS), f.U8(2 * j));
    if (!f.ok())
        return false;
    GameState& st = ctx.state;
    for (const auto& [slot, spell] : changes)
        st.SpellSlots[slot] = static_cast<std::uint8_t>(spell);
    QStringList lines;
    // Lists all slots, not just the changed ones. A free slot keeps its line, so line position j -
    // 1 always stands for slot j.
    for (int j = 1; j <= MAX_PLAYER_SPELLS; ++j) {
        const int spell = st.SpellSlots[j];
        if (spell != 0)
            lines << QString::number(j) + QStringLiteral(": ") + st.Spell[spell].Name.trimmed();
        else
            lines << QStringLiteral("<free spells slot>");
    }
    ctx.host.RefreshSpellList(lines);
    return true;
}

} // namespace tolvar

#include "Handlers.h"

#include "FieldChecks.h"
#include "data/Clock.h"
#include "data/GameState.h"
#include "protocol/RecordFields.h"

#include <algorithm>
#include <array>

namespace tolvar {

namespace {

// The mover is drawn from the tile it left: the step animation runs these
// offsets down to 0.
template <typename Mover> void StartStep(Mover& m, const StepRecord& step) {
    m.X = step.X;
    m.Y = step.Y;
    m.Dir = step.Dir;
    m.StepOffsetX = 0;
    m.StepOffsetY = 0;
    m.MoveState = step.MoveState;
    switch (step.Dir) {
    case DIR_UP:
        m.StepOffsetY = TILE_SIZE;
        break;
    case DIR_DOWN:
        m.StepOffsetY = -TILE_SIZE;
        break;
    case DIR_LEFT:
        m.StepOffsetX = TILE_SIZE;
        break;
    case DIR_RIGHT:
        m.StepOffsetX = -TILE_SIZE;
        break;
    default:
        break;
    }
}

// The step after the mover's index.
StepRecord ReadStep(FieldReader& f) {
    StepRecord step;
    RecordFieldReader read{f, 2};
    wire::StepFields(step, read);
    fields::CheckPlace(f, step);
    return step;
}

template <typename Mover> void StopStep(Mover& m) {
    m.StepOffsetX = 0;
    m.StepOffsetY = 0;
    m.MoveState = MOVE_NONE;
}

template <typename Mover> void StartAttack(Mover& m, Tick now) {
    m.IsAttacking = 1;
    m.AttackTick = now;
}

// The percentage rounded down, in integers: a double quotient times 100 lands
// just under a whole number for values such as 29 of 100. A server may send a
// negative value; the label still reads between 0% and 100%. Vitals arrive
// with every hit and every tick of regeneration, so the 101 captions are
// made once and shared.
const QString& VitalPercent(std::int32_t current, std::int32_t max) {
    static const std::array<QString, 101> captions = [] {
        std::array<QString, 101> all;
        for (int p = 0; p <= 100; ++p)
            all[static_cast<std::size_t>(p)] = QString::number(p) + QLatin1Char('%');
        return all;
    }();
    // By value: std::clamp's references would keep both in memory.
    const std::int32_t shown = current < 0 ? 0 : current > max ? max : current;
    const auto scaled = static_cast<std::uint64_t>(shown) * 100;
    // The narrower division where it fits, as it nearly always does: it
    // takes a fraction of the time of the wide one.
    const std::uint64_t percent =
        scaled <= UINT32_MAX ? static_cast<std::uint32_t>(scaled) / static_cast<std::uint32_t>(max)
                             : scaled / static_cast<std::uint64_t>(max);
    return captions[percent];
}

// One copy per vital, so that the choices of field below fold away.
template <int vital> bool HandleVital(HandlerContext& ctx, FieldReader& f) {
    const std::int32_t max = f.I32(1);
    const std::int32_t current = f.I32(2);
    if (!f.ok() || !ctx.state.HasLocalPlayer())
        return false;
    const int me = ctx.state.LocalPlayerIndex;
    PlayerRecord& p = ctx.state.Player[me];
    if constexpr (vital == VITAL_HP)
        p.MaxHp = max;
    else if constexpr (vital == VITAL_MP)
        p.MaxMp = max;
    else
        p.MaxSp = max;
    ctx.state.SetPlayerVital(me, vital, current);
    const std::int32_t stored = ctx.state.GetPlayerMaxVital(me, vital);
    if (stored > 0)
        ctx.host.SetVitalCaption(vital, VitalPercent(ctx.state.GetPlayerVital(me, vital), stored));
    return true;
}

} // namespace

bool HandlePlayerInventory(HandlerContext& ctx, FieldReader& f) {
    std::array<InventorySlot, MAX_INV> received{};
    RecordFieldReader read{f, 1};
    for (InventorySlot& s : received)
        wire::InventorySlotFields(s, read);
    if (!f.ok())
        return false;
    for (int k = 1; k <= MAX_INV; ++k)
        ctx.state.Inventory[k] = received[static_cast<std::size_t>(k - 1)];
    ctx.host.RefreshInventoryList();
    return true;
}

bool HandlePlayerInventorySlot(HandlerContext& ctx, FieldReader& f) {
    const int slot = f.Index(1, 1, MAX_INV);
    InventorySlot s;
    RecordFieldReader read{f, 2};
    wire::InventorySlotFields(s, read);
    if (!f.ok())
        return false;
    ctx.state.Inventory[slot] = s;
    ctx.host.RefreshInventoryList();
    return true;
}

bool HandlePlayerWornEquipment(HandlerContext& ctx, FieldReader& f) {
    // Each value is an inventory slot, 0 for none; the inventory list looks
    // the slots up to mark them.
    int worn[EQUIPMENT_SLOTS];
    for (int n = 1; n <= EQUIPMENT_SLOTS; ++n)
        worn[n - 1] = f.Index(n, 0, MAX_INV);
    if (!f.ok() || !ctx.state.HasLocalPlayer())
        return false;
    const int me = ctx.state.LocalPlayerIndex;
    // The server sends the first two slots the other way round.
    ctx.state.SetPlayerEquipment(me, worn[0], 2);
    ctx.state.SetPlayerEquipment(me, worn[1], 1);
    ctx.state.SetPlayerEquipment(me, worn[2], 3);
    ctx.state.SetPlayerEquipment(me, worn[3], 4);
    ctx.host.RefreshInventoryList();
    return true;
}

bool HandlePlayerHp(HandlerContext& ctx, FieldReader& f) {
    return HandleVital<VITAL_HP>(ctx, f);
}
bool HandlePlayerMp(HandlerContext& ctx, FieldReader& f) {
    return HandleVital<VITAL_MP>(ctx, f);
}
bool HandlePlayerSp(HandlerContext& ctx, FieldReader& f) {
    return HandleVital<VITAL_SP>(ctx, f);
}

bool HandlePlayerStats(HandlerContext& ctx, FieldReader& f) {
    int stats[STAT_COUNT];
    for (int s = 1; s <= STAT_COUNT; ++s)
        stats[s - 1] = f.U8(s);
    if (!f.ok() || !ctx.state.HasLocalPlayer())
        return false;
    for (int s = 1; s <= STAT_COUNT; ++s)
        ctx.state.SetPlayerStat(ctx.state.LocalPlayerIndex, s, stats[s - 1]);
    return true;
}

bool HandlePlayerData(HandlerContext& ctx, FieldReader& f) {
    const int i = fields::PlayerIndex(f, 1);
    GameState& s = ctx.state;
    PlayerRecord p = f.ok() ? s.Player[i] : PlayerRecord{};
    RecordFieldReader read{f, 2};
    wire::PlayerDataFields(p, read);
    fields::CheckPlace(f, p);
    if (!f.ok())
        return false;
    s.Player[i] = p;
    if (s.IsLocalPlayer(i))
        ctx.host.ClearHeldDirections();
    StopStep(s.Player[i]);
    ctx.host.RebuildMapPlayerList();
    return true;
}

bool HandlePlayerMove(HandlerContext& ctx, FieldReader& f) {
    const int i = fields::PlayerIndex(f, 1);
    const StepRecord step = ReadStep(f);
    if (!f.ok())
        return false;
    StartStep(ctx.state.Player[i], step);
    return true;
}

bool HandleNpcMove(HandlerContext& ctx, FieldReader& f) {
    const int n = fields::MapNpcIndex(f, 1);
    const StepRecord step = ReadStep(f);
    if (!f.ok())
        return false;
    StartStep(ctx.state.MapNpc[n], step);
    return true;
}

bool HandlePlayerDir(HandlerContext& ctx, FieldReader& f) {
    const int i = fields::PlayerIndex(f, 1);
    const int dir = fields::Dir(f, 2);
    if (!f.ok())
        return false;
    ctx.state.Player[i].Dir = static_cast<std::uint8_t>(dir);
    StopStep(ctx.state.Player[i]);
    return true;
}

bool HandleNpcDir(HandlerContext& ctx, FieldReader& f) {
    const int n = fields::MapNpcIndex(f, 1);
    const int dir = fields::Dir(f, 2);
    if (!f.ok())
        return false;
    ctx.state.MapNpc[n].Dir = static_cast<std::uint8_t>(dir);
    StopStep(ctx.state.MapNpc[n]);
    return true;
}

bool HandlePlayerPosition(HandlerContext& ctx, FieldReader& f) {
    const int x = fields::TileX(f, 1);
    const int y = fields::TileY(f, 2);
    if (!f.ok() || !ctx.state.HasLocalPlayer())
        return false;
    const int me = ctx.state.LocalPlayerIndex;
    ctx.state.SetPlayerX(me, x);
    ctx.state.SetPlayerY(me, y);
    StopStep(ctx.state.Player[me]);
    return true;
}

bool HandlePlayerAttack(HandlerContext& ctx, FieldReader& f) {
    const int i = fields::PlayerIndex(f, 1);
    if (!f.ok())
        return false;
    StartAttack(ctx.state.Player[i], ctx.clock.Now());
    return true;
}

bool HandleNpcAttack(HandlerContext& ctx, FieldReader& f) {
    const int n = fields::MapNpcIndex(f, 1);
    if (!f.ok())
        return false;
    StartAttack(ctx.state.MapNpc[n], ctx.clock.Now());
    return true;
}

bool HandleSpawnMapNpc(HandlerContext& ctx, FieldReader& f) {
    const int n = fields::MapNpcIndex(f, 1);
    // Attack state and spell animations of the instance are kept.
    MapNpcRecord m = f.ok() ? ctx.state.MapNpc[n] : MapNpcRecord{};
    RecordFieldReader read{f, 2};
    wire::MapNpcFields(m, read);
    fields::CheckPlace(f, m);
    if (!f.ok())
        return false;
    ctx.state.MapNpc[n] = m;
    StopStep(ctx.state.MapNpc[n]);
    return true;
}

bool HandleMapNpcDead(HandlerContext& ctx, FieldReader& f) {
    const int n = fields::MapNpcIndex(f, 1);
    if (!f.ok())
        return false;
    ctx.state.ClearMapNpc(n);
    return true;
}

bool HandlePlayerLeft(HandlerContext& ctx, FieldReader& f) {
    const int i = fields::PlayerIndex(f, 1);
    if (!f.ok())
        return false;
    ctx.state.ClearPlayer(i);
    ctx.host.RebuildMapPlayerList();
    return true;
}

bool HandleHighIndex(HandlerContext& ctx, FieldReader& f) {
    // The loops over player slots run up to this number.
    const int high = f.Index(1, 0, MAX_PLAYERS);
    if (!f.ok())
        return false;
    ctx.state.PlayerHighIndex = static_cast<std::int16_t>(high);
    return true;
}

bool HandleSpellAnimation(HandlerContext& ctx, FieldReader& f) {
    const int kind = f.U8(1);
    const std::int32_t target = f.I32(2);
    const int spell = f.I16(3);
    if (!f.ok())
        return false;
    if (target == 0 || spell == 0 || (kind != 1 && kind != 2))
        return true;
    // The renderer looks the spell's picture up by this number.
    if (spell < 1 || spell > MAX_SPELLS)
        return false;
    SpellAnimSlots* anims = nullptr;
    if (kind == 1) {
        if (!ctx.state.Player.inRange(target))
            return false;
        anims = &ctx.state.Player[target].SpellAnim;
    } else {
        if (!ctx.state.MapNpc.inRange(target))
            return false;
        anims = &ctx.state.MapNpc[target].SpellAnim;
    }
    for (SpellAnimSlot& slot : *anims) {
        if (slot.SpellNum == 0) {
            slot.SpellNum = static_cast<std::int16_t>(spell);
            slot.NextFrameTick = ctx.clock.Now() + 120;
            slot.Frame = 0;
            return true;
        }
    }
    // All ten busy: the animation is dropped.
    return true;
}

} // namespace tolvar

#pragma once

// The wire's records come from the protocol library; the client's own state
// records (players and NPCs as drawn, with their animation) live here.
#include "protocol/Records.h"

#include <cstdint>

namespace tolvar {

// Millisecond ticks wrap at 32 bits; compare them with TickReached (Clock.h).
using Tick = std::uint32_t;

struct SpellAnimSlot {
    std::int16_t SpellNum = 0; // 0: free slot
    Tick NextFrameTick = 0;
    std::int32_t Frame = 0;
};

using SpellAnimSlots = Table<SpellAnimSlot, SPELL_ANIM_SLOTS>;

struct PlayerRecord {
    Text20 Name;
    std::int16_t Sprite = 0;
    std::uint8_t Access = 0;
    std::uint8_t PK = 0;
    Table<std::int32_t, VITAL_COUNT> Vital;
    Table<std::uint8_t, STAT_COUNT> Stat;
    Table<std::uint8_t, EQUIPMENT_SLOTS> Equipment;
    std::int16_t Map = 0;
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    std::uint8_t Dir = 0;
    std::int32_t MaxHp = 0;
    std::int32_t MaxMp = 0;
    std::int32_t MaxSp = 0;
    std::int16_t StepOffsetX = 0;
    std::int16_t StepOffsetY = 0;
    std::uint8_t MoveState = 0;
    std::uint8_t IsAttacking = 0;
    Tick AttackTick = 0;
    Tick PickUpTick = 0;
    std::uint8_t CastLock = 0;
    SpellAnimSlots SpellAnim;
};

struct MapNpcRecord {
    std::uint8_t Num = 0;
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    std::uint8_t Dir = 0;
    std::int16_t StepOffsetX = 0;
    std::int16_t StepOffsetY = 0;
    std::uint8_t MoveState = 0;
    std::uint8_t IsAttacking = 0;
    Tick AttackTick = 0;
    SpellAnimSlots SpellAnim;
};

} // namespace tolvar

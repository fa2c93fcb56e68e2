#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace tolvar {

struct GameState;

// The eight quick-action slots on F5..F12. A slot names an item or a spell
// by its number, not by the inventory or spell slot it came from, so a
// potion stack that moves stays bound; using the slot looks the number up
// in the inventory or the spell list at that moment.
class Hotbar {
public:
    enum Kind : std::uint8_t { EMPTY = 0, ITEM = 1, SPELL = 2 };
    struct Slot {
        Kind kind = EMPTY;
        int number = 0; // item 1..255 or spell 1..255
        bool operator==(const Slot&) const = default;
    };
    static constexpr int SLOTS = 8;

    // False (nothing changed) for a slot outside 0..7, an unknown kind or a
    // number outside 1..255.
    bool Bind(int slot, Kind kind, int number);
    void Unbind(int slot);
    void Clear() { slots_.fill(Slot{}); }
    Slot At(int slot) const;

    // The inventory slot (1..50) holding the bound item, or the spell slot
    // (1..20) holding the bound spell; 0 when the slot is empty or what it
    // names is gone.
    int Resolve(const GameState& state, int slot) const;

    // "i12,s3,,,,,," : one entry per slot. Parsing skips entries it cannot
    // use, so a hand-edited setting never binds something impossible.
    QString Serialize() const;
    void Parse(const QString& text);

private:
    std::array<Slot, SLOTS> slots_{};
};

} // namespace tolvar

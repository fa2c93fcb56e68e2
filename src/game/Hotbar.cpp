/*
 * Keeps what each hotbar slot is bound to and converts the bindings to and from one line of text.
 * A binding stores an item or spell number, not a place in the inventory or spell list, so Resolve
 * looks the place up in the current state at each use.
 */
#include "Hotbar.h"

#include "data/GameState.h"

#include <QStringList>

namespace tolvar {

bool Hotbar::Bind(int slot, Kind kind, int number) {
    // The item limit applies to both kinds, and a spell must also pass its own. A refused binding
    // leaves the slot unchanged.
    if (slot < 0 || slot >= SLOTS || (kind != ITEM && kind != SPELL) || number < 1 ||
        number > MAX_ITEMS || (kind == SPELL && number > MAX_SPELLS))
        return false;
    slots_[static_cast<std::size_t>(slot)] = Slot{kind, number};
    return true;
}

void Hotbar::Unbind(int slot) {
    if (slot >= 0 && slot < SLOTS)
        slots_[static_cast<std::size_t>(slot)] = Slot{};
}

Hotbar::Slot Hotbar::At(int slot) const {
    return slot >= 0 && slot < SLOTS ? slots_[static_cast<std::size_t>(slot)] : Slot{};
}

int Hotbar::Resolve(const GameState& state, int slot) const {
    const Slot s = At(slot);
    if (s.kind == ITEM) {
        // With duplicates the lowest place wins; 0 means nothing was found.
        for (int i = 1; i <= MAX_INV; ++i)
            if (state.Inventory[i].Num == s.number)
                return i;
    } else if (s.kind == SPELL) {
        for (int i = 1; i <= MAX_PLAYER_SPELLS; ++i)
            if (state.SpellSlots[i] == s.number)
                return i;
    }
    return 0;
}

QString Hotbar::Serialize() const {
    QStringList parts;
    for (const Slot& s : slots_) {
        if (s.kind == EMPTY)
            parts << QString();
        else
            parts << QLatin1Char(s.kind == ITEM ? 'i' : 's') + QString::number(s.number);
    }
    return parts.join(QLatin1Char(','));
}

void Hotbar::Parse(const QString& text) {
    Clear();
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < SLOTS && i < parts.size(); ++i) {
        const QString& p = parts[i];
        // A malformed field leaves its slot cleared without shifting later ones.
        if (p.size() < 2)
            continue;
        bool ok = false;
        const int number = p.mid(1).toInt(&ok);
        if (!ok)
            continue;
        if (p[0] == QLatin1Char('i'))
            Bind(i, ITEM, number);
        else if (p[0] == QLatin1Char('s'))
            Bind(i, SPELL, number);
    }
}

} // namespace tolvar

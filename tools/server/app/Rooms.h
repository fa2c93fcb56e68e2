/*
 * Holds the server's rooms by value in one object and wires them to each other. The constructor
 * gives each room the shared services and references to the rooms it uses, and get() finds a room
 * by its type, which is how the route table reaches the right one.
 */
#pragma once

#include "handlers/Accounts.h"
#include "handlers/Chat.h"
#include "handlers/Combat.h"
#include "handlers/Editors.h"
#include "handlers/Items.h"
#include "handlers/Movement.h"
#include "handlers/Party.h"
#include "handlers/PlayState.h"
#include "handlers/Shops.h"
#include "handlers/Spells.h"
#include "handlers/Staff.h"

#include <type_traits>

namespace tolvar::server {

// The server's rooms, built in the order they lean on each other: a room
// knows only those built before it.
struct Rooms {
    // C++ builds members in the order they are declared below, whatever the order of this list.
    // Combat, for example, is given play, party and movement, so those three must be declared
    // above it.
    Rooms(const Services& sv, ConnectionGuard& guard, DigestQueue& digests)
        : play(sv), chat(sv), party(sv), movement(sv, play), combat(sv, play, party, movement),
          spells(sv, play, combat), items(sv, play, combat, spells), shops(sv, play),
          staff(sv, play, movement), editors(sv),
          accounts(sv, guard, digests, play, chat, movement, party) {}

    // The choice is made at compile time and costs nothing in play. A type that is not a room
    // stops the build at the last branch. A new room needs a branch here before its handlers can
    // be routed.
    template <typename R> R& get() {
        if constexpr (std::is_same_v<R, Accounts>)
            return accounts;
        else if constexpr (std::is_same_v<R, Chat>)
            return chat;
        else if constexpr (std::is_same_v<R, Party>)
            return party;
        else if constexpr (std::is_same_v<R, Movement>)
            return movement;
        else if constexpr (std::is_same_v<R, Combat>)
            return combat;
        else if constexpr (std::is_same_v<R, Spells>)
            return spells;
        else if constexpr (std::is_same_v<R, Items>)
            return items;
        else if constexpr (std::is_same_v<R, Shops>)
            return shops;
        else if constexpr (std::is_same_v<R, Staff>)
            return staff;
        else if constexpr (std::is_same_v<R, Editors>)
            return editors;
        else
            static_assert(std::is_same_v<R, PlayState>, "not a room of the server");
    }

    // Destroyed from the bottom up, so accounts goes first and play, which most rooms lean on,
    // goes last.
    PlayState play;
    Chat chat;
    Party party;
    Movement movement;
    Combat combat;
    Spells spells;
    Items items;
    Shops shops;
    Staff staff;
    Editors editors;
    Accounts accounts;
};

} // namespace tolvar::server

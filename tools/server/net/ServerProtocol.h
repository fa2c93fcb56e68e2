#pragma once

// The wire as the whole server sees it: limits, enumerations and packet
// numbers come from the protocol library shared with the client; the chat
// colours the server chooses are its own.

#include "protocol/Enums.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"

namespace tolvar::server {

// Colour numbers of the client's sixteen-colour chat palette: only those
// that read on the chat box's black page (a contrast of at least 4.5:1).
// The dark ones (1 to 5, 9) are left out on purpose: dark red is 1.9:1.
namespace colour {
inline constexpr int Olive = 6;
inline constexpr int Grey = 8;
inline constexpr int LightGrey = 7;
inline constexpr int LightGreen = 10;
inline constexpr int LightCyan = 11;
inline constexpr int LightRed = 12;
inline constexpr int LightMagenta = 13;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
} // namespace colour

// What each kind of chat line looks like on the client.
namespace chatcolour {
inline constexpr int Say = colour::White;
inline constexpr int Emote = colour::LightCyan;
inline constexpr int Broadcast = colour::LightMagenta;
inline constexpr int Private = colour::LightGreen;
inline constexpr int GlobalAdmin = colour::Yellow;
inline constexpr int PrivateAdmin = colour::Olive;
inline constexpr int Notice = colour::LightGrey;
inline constexpr int JoinLeave = colour::Grey;
inline constexpr int Motd = colour::LightGreen;
inline constexpr int Who = colour::LightMagenta;
inline constexpr int Refusal = colour::LightRed;
inline constexpr int Staff = colour::Yellow;
} // namespace chatcolour

} // namespace tolvar::server

#pragma once

#include <QString>

#include <cstdint>

namespace tolvar {

// Packets beyond the original catalogues, used only after the feature
// handshake (docs/protocol-extensions.md): the server offers its words in
// ServerFeatures when a connection opens, the client answers once with the
// words it takes up, and neither side sends an extension the other did not
// agree to.
enum class ExtensionMsg : int {
    ServerFeatures = 56, // server: one field per word offered
    NpcHealth = 57,      // server: map NPC slot 1..5, percent 0..100
    PlayerHealth = 58,   // server: player index 1..70, percent 0..100
    Damage = 59,         // server: kind 1 NPC / 2 player, index, amount (0: a miss)
    Target = 60,         // server: kind 0 none / 1 player / 2 NPC / 3 item, index
    ItemDetails = 61,    // server: item 1..255, Data1, Data2, Data3
    ClientFeatures = 63, // client: one field per word taken up
};
inline constexpr int EXTENSION_MSG_FIRST = 56;
inline constexpr int EXTENSION_MSG_LAST_SERVER = 61;

// The feature words, each a bit.
enum Feature : std::uint32_t {
    FEATURE_HEALTH = 1u << 0,      // NpcHealth, PlayerHealth
    FEATURE_DAMAGE = 1u << 1,      // Damage
    FEATURE_TARGET = 1u << 2,      // Target
    FEATURE_ITEMDETAILS = 1u << 3, // ItemDetails
};
inline constexpr std::uint32_t ALL_FEATURES =
    FEATURE_HEALTH | FEATURE_DAMAGE | FEATURE_TARGET | FEATURE_ITEMDETAILS;
// Longer words are no word of ours: a reader need not look further.
inline constexpr int MAX_FEATURE_WORD = 32;
// More words than this in one handshake packet is not a handshake.
inline constexpr int MAX_FEATURE_WORDS = 32;

// The feature a word names (exact, case-sensitive), or 0 for a word not known.
std::uint32_t FeatureOfWord(const QString& word);
// The word of one feature bit; empty for anything else.
QString WordOfFeature(std::uint32_t feature);
// The words of a set of features, in bit order.
QStringList WordsOfFeatures(std::uint32_t features);

// The target kinds of Target and the victim kinds of Damage.
inline constexpr int TARGET_NONE = 0;
inline constexpr int TARGET_PLAYER = 1;
inline constexpr int TARGET_NPC = 2;
inline constexpr int TARGET_ITEM = 3;
inline constexpr int DAMAGE_ON_NPC = 1;
inline constexpr int DAMAGE_ON_PLAYER = 2;

} // namespace tolvar

#pragma once

#include "AssetManifest.h"
#include "GameContent.h"

namespace tolvar::server {

// The starter shops and spells, written over the built-in ones: a general
// store (shop 1) and a smithy that fixes items (shop 2), and eight spells on
// the generated spell strips, each with a scroll item that teaches it.
// Items are found by name; a scroll that does not exist yet takes the first
// unused item number.
void addStarterShopsAndSpells(GameContent& content, const AssetManifest& assets);

} // namespace tolvar::server

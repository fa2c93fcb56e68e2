#pragma once

#include <QStringList>

namespace tolvar {

// Captions of the editors' choice lists, in value order.
QStringList ItemTypeCaptions();
QStringList NpcBehaviorCaptions();
QStringList SpellTypeCaptions();
// Tile attributes 1..6 (walkable, 0, has no caption).
QStringList TileAttributeCaptions();
// "None" or "Safe Zone".
QString MapMoralCaption(int moral);

} // namespace tolvar

#pragma once

#include "data/Records.h"

#include <QUndoStack>

#include <functional>

namespace tolvar {

using MapTiles = TileGrid<TileRecord>;

// The map editor's undo and redo: each command holds the map's tiles before
// and after one stroke, fill, clear or attribute change. A stroke (a press
// and the drag that follows) is one command however many tiles it crosses.
class MapEditHistory {
public:
    // `changed` runs after an undo or redo has rewritten the tiles.
    MapEditHistory(MapTiles& tiles, std::function<void()> changed);

    // Records the change from `before` to the tiles as they are now; nothing
    // when they are equal. Changes with the same non-zero stroke number join
    // the command on top when it belongs to that stroke.
    void Record(const MapTiles& before, int stroke = 0);
    void Undo() { stack_.undo(); }
    void Redo() { stack_.redo(); }
    // Forgets everything (the map was sent, discarded or replaced).
    void Clear() { stack_.clear(); }

    const QUndoStack& stack() const { return stack_; }

private:
    MapTiles& tiles_;
    std::function<void()> changed_;
    QUndoStack stack_;
};

} // namespace tolvar

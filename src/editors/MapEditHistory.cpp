/*
 * Gives the map editor undo and redo by storing whole tile grids from before and after a change.
 * Record pushes a command onto the QUndoStack, which may merge it into the one on top. Undo and
 * redo copy a stored grid over the live tiles and then run the callback.
 */
#include "MapEditHistory.h"

#include <QUndoCommand>

#include <utility>

namespace tolvar {

namespace {

class TileEdit : public QUndoCommand {
public:
    TileEdit(MapTiles& tiles, const std::function<void()>& changed, const MapTiles& before,
             int stroke)
        : tiles_(tiles), changed_(changed), before_(before), after_(tiles), stroke_(stroke) {}

    int id() const override { return 1; }

    // QUndoStack offers commands with equal ids for merging, and TileEdit is the one command class
    // pushed here, so the cast holds.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const TileEdit*>(other);
        if (stroke_ == 0 || next->stroke_ != stroke_)
            return false;
        // before_ stays as it was, so one undo goes back to the state before the whole stroke.
        after_ = next->after_;
        return true;
    }

    void undo() override { apply(before_); }

    // QUndoStack::push calls redo at once; pushed_ swallows that first call, and later calls apply
    // the grid.
    void redo() override {
        // The change is on the map already when the command is pushed.
        if (std::exchange(pushed_, false))
            return;
        apply(after_);
    }

private:
    void apply(const MapTiles& tiles) {
        tiles_ = tiles;
        if (changed_)
            changed_();
    }

    MapTiles& tiles_;
    // Refers to the callback held by MapEditHistory, so commands must not outlive it.
    const std::function<void()>& changed_;
    MapTiles before_;
    MapTiles after_;
    int stroke_;
    bool pushed_ = true;
};

} // namespace

MapEditHistory::MapEditHistory(MapTiles& tiles, std::function<void()> changed)
    : tiles_(tiles), changed_(std::move(changed)) {}

void MapEditHistory::Record(const MapTiles& before, int stroke) {
    if (before == tiles_)
        return;
    stack_.push(new TileEdit(tiles_, changed_, before, stroke));
}

} // namespace tolvar

#pragma once

#include <Qt>

namespace tolvar {

// What the game asks of the map editor while it is open (EditorMode
// EDITOR_MAP). The game has taken the cursor tile from the event before it
// calls.
class MapEditing {
public:
    virtual ~MapEditing() = default;

    // A mouse press on the game view, any button.
    virtual void EditorViewPressed(Qt::MouseButton button) = 0;
    // A mouse move over the game view with these buttons held.
    virtual void EditorViewMoved(Qt::MouseButtons buttons) = 0;
    // The local player walks off the map edge, before the neighbouring map
    // is requested.
    virtual void EditorLeavePrompt() = 0;
    // Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y, wherever the focus is in the game window.
    virtual void EditorUndo() = 0;
    virtual void EditorRedo() = 0;
};

} // namespace tolvar

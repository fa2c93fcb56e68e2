#pragma once

#include "ContentEditorDialog.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tolvar {

class Game;
class IndexWindow;
class MapCache;
class MapEditor;
class Previews;
class Prompter;
class Senders;
class SurfaceStore;
struct GameState;
struct ViewState;

// The world editing tools put together: the map editor in the game window,
// the index window and the four content editors. The composition root owns
// one (after the Game, which it needs).
class Editors {
public:
    Editors(GameState& state, ViewState& view, Senders& senders, MapCache& cache, Game& game,
            SurfaceStore& store, Prompter& prompter);
    ~Editors();

    // Called before a packet handler opens a modal window (index, editor),
    // so the packets behind it keep being handled from inside that window.
    std::function<void()> beforeModal;

    // The map editor in the game window; a second opening while it is open
    // is dropped.
    void OpenMapEditor();
    // Map data arrived while editing: the editor closes without a question.
    void CloseMapEditor();
    // frmIndex, shown modally with these lines (the first selected); while
    // it is open a second index refills it, and while an editor is open it
    // does not open.
    void ShowEditorIndex(int editorMode, const QString& caption, const QStringList& lines);
    void RefreshEditorIndex(const QStringList& lines);
    // The editor of that kind for record EditedNumber, shown modally. Nothing
    // opens while another editor is open, or for a number outside the table.
    void OpenContentEditor(int editorMode);

    MapEditor& mapEditor() { return *mapEditor_; }
    IndexWindow& indexWindow() { return *index_; }
    // The content editor open now, if any.
    ContentEditorDialog* currentEditor() const { return current_.data(); }

private:
    GameState& state_;
    ViewState& view_;
    SurfaceStore& store_;
    Senders& senders_;
    Prompter& prompter_;
    std::unique_ptr<Previews> previews_;
    std::unique_ptr<MapEditor> mapEditor_;
    std::unique_ptr<IndexWindow> index_;
    QPointer<ContentEditorDialog> current_;
};

} // namespace tolvar

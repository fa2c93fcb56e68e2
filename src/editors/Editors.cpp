/*
 * Decides which editing window may open and keeps EditorMode in step with it. The index sets the
 * mode and sends a request for a record; OpenContentEditor then builds a dialog for EditedNumber,
 * runs it modally and either returns to the index or clears the mode. While a content editor runs,
 * current_ is set and turns away a further index or editor, since both would work on the same
 * EditedNumber.
 */
#include "Editors.h"

#include "IndexWindow.h"
#include "ItemEditor.h"
#include "MapEditor.h"
#include "NpcEditor.h"
#include "ShopEditor.h"
#include "SpellEditor.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "net/HandlerHost.h"
#include "render/Previews.h"

namespace tolvar {

Editors::Editors(GameState& state, ViewState& view, Senders& senders, MapCache& cache, Game& game,
                 SurfaceStore& store, Prompter& prompter)
    : state_(state), view_(view), store_(store), senders_(senders), prompter_(prompter),
      previews_(std::make_unique<Previews>(state, store)),
      mapEditor_(std::make_unique<MapEditor>(state, view, senders, cache, game, store, *previews_,
                                             prompter)),
      index_(std::make_unique<IndexWindow>(state, view, senders, prompter)) {}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
Editors::~Editors() = default;

void Editors::OpenMapEditor() {
    // Already open: a second opening would only throw the tool choice away.
    if (view_.EditorMode != EDITOR_MAP)
        mapEditor_->MapEditorInit();
}

void Editors::CloseMapEditor() {
    mapEditor_->CloseForMapTransfer();
}

void Editors::ShowEditorIndex(int editorMode, const QString& caption, const QStringList& lines) {
    // Over an open editor, the index's Ok would change the record number
    // that editor saves to.
    if (current_)
        return;
    // Set before the window opens, because its Ok and Delete send this mode along with the record
    // number.
    view_.EditorMode = static_cast<std::uint8_t>(editorMode);
    // A refill of an index already running modally starts no new event loop, so the hook is called
    // only when one is about to start.
    if (!index_->InModalLoop())
        Call(beforeModal);
    index_->ShowIndex(caption, lines);
}

void Editors::RefreshEditorIndex(const QStringList& lines) {
    index_->SetLines(lines);
}

void Editors::OpenContentEditor(int editorMode) {
    if (current_)
        return;
    const int n = state_.EditedNumber;
    std::unique_ptr<ContentEditorDialog> editor;
    switch (editorMode) {
    case EDITOR_ITEM:
        // The range check comes first because the Open call indexes the table with the same
        // number.
        if (state_.Item.inRange(n)) {
            auto e = std::make_unique<ItemEditor>(state_, senders_, prompter_, store_, *previews_);
            e->OpenItemEditor();
            editor = std::move(e);
        }
        break;
    case EDITOR_NPC:
        if (state_.Npc.inRange(n)) {
            auto e = std::make_unique<NpcEditor>(state_, senders_, prompter_, store_, *previews_);
            e->OpenNpcEditor();
            editor = std::move(e);
        }
        break;
    case EDITOR_SHOP:
        if (state_.Shop.inRange(n)) {
            auto e = std::make_unique<ShopEditor>(state_, senders_, prompter_);
            e->OpenShopEditor();
            editor = std::move(e);
        }
        break;
    case EDITOR_SPELL:
        if (state_.Spell.inRange(n)) {
            auto e = std::make_unique<SpellEditor>(state_, senders_, prompter_, store_, *previews_);
            e->OpenSpellEditor();
            editor = std::move(e);
        }
        break;
    default:
        break;
    }
    if (!editor)
        return;
    // Set before the modal loop starts, so a call that arrives from inside the loop finds an
    // editor open and returns.
    current_ = editor.get();
    Call(beforeModal);
    const int result = editor->ShowModal();
    // Cleared before the result is handled, so the next index or editor is let in again.
    current_ = nullptr;
    editor.reset();
    if (result == ContentEditorDialog::BACK_TO_INDEX)
        index_->show(); // not modal, with its list and selection as they were
    else
        view_.EditorMode = EDITOR_NONE; // saved or cancelled
}

} // namespace tolvar

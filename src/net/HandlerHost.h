#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace tolvar {

// What the packet handlers ask of the layers above them: windows, panels,
// music, drawing. The handlers only read fields and write the game state;
// every effect on screen goes through one of these calls. The composition
// root implements all of them, so a piece left out does not compile.
class HandlerHost {
public:
    virtual ~HandlerHost() = default;

    // Log-in and characters.
    virtual void ShowAlert(const QString& text) = 0; // hide status, main menu, message box
    virtual void ShowCharacterList(const QStringList& lines) = 0; // three lines, first selected
    virtual void ShowLoginAccepted() = 0;                         // status "Receiving game data..."
    // New-character screen from Classes. Classes may be empty (a server that
    // offers none): the screen then shows an empty choice and no character
    // can be added.
    virtual void ShowNewCharacterClasses() = 0;
    virtual void EnterGameAndRun() = 0; // EnterGame, then the frame loop

    // Message log: a colour outside 0..15 is passed on as received.
    virtual void AppendChat(const QString& text, int colour) = 0;

    // Player state shown in the game window.
    virtual void RefreshInventoryList() = 0;
    virtual void SetVitalCaption(int vital, const QString& caption) = 0; // lblHP/lblMP/lblSP
    virtual void RebuildMapPlayerList() = 0;
    // The local player was placed anew: the arrow keys count as released
    // until the next keyboard poll reads them again.
    virtual void ClearHeldDirections() = 0;

    // Map transfer.
    virtual void ResetDoorStates() = 0;
    virtual void PlaceMapNameCaption() = 0;
    virtual void SetTradeButtonVisible(bool visible) = 0;
    virtual void PrecomputeTileRects() = 0;
    virtual void LoadTileSet(int tileSet) = 0;
    virtual void StopMusic() = 0;
    virtual void PlayMusic(const QString& file) = 0;
    virtual void CloseMapEditor() = 0; // map data arrived while editing, EditorMode cleared

    // Item, shop, spell and editor data.
    // The editor open now (EditorMode): EDITOR_NONE, EDITOR_ITEM .. EDITOR_SHOP.
    virtual int CurrentEditorMode() const = 0;
    // frmIndex: EditorMode set, caption, the lines of lstIndex (first
    // selected), shown modally.
    virtual void ShowEditorIndex(int editorMode, const QString& caption,
                                 const QStringList& lines) = 0;
    // Refills lstIndex only; caption and visibility stay.
    virtual void RefreshEditorIndex(const QStringList& lines) = 0;
    virtual void OpenContentEditor(int editorMode) = 0; // EDITOR_ITEM .. EDITOR_SHOP
    virtual void OpenMapEditor() = 0;
    // frmTrade: lblFixItem shown or hidden, lines added to lstTrade (the first
    // selected when there is one), shown modally.
    virtual void ShowTrade(int shop, bool showFixItem, const QStringList& lines) = 0;
    // Shows picSpellsList with these 20 lines in lstSpells, the first selected.
    virtual void RefreshSpellList(const QStringList& lines) = 0;

    // Debug window: one line per received packet while debug mode is on.
    virtual void AppendDebugLine(const QString& line) = 0;
};

// Calls a hook if it is set.
template <typename F, typename... Args> void Call(const F& hook, Args&&... args) {
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace tolvar

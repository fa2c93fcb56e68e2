#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tolvar {

// What the packet handlers ask of the layers above them: windows, panels,
// music, drawing. The handlers only read fields and write the game state;
// every effect on screen goes through one of these hooks. A hook that is not
// set does nothing, so a subsystem that has not landed yet costs nothing and
// tests set only what they watch.
struct HandlerHost {
    // Log-in and characters.
    std::function<void(const QString& text)> ShowAlert; // hide status, main menu, message box
    std::function<void(const QStringList& lines)> ShowCharacterList; // three lines, first selected
    std::function<void()> ShowLoginAccepted; // status "Receiving game data..."
    // New-character screen from Classes. Classes may be empty (a server that
    // offers none): the screen then shows an empty choice and no character
    // can be added.
    std::function<void()> ShowNewCharacterClasses;
    std::function<void()> EnterGameAndRun; // EnterGame, then the frame loop

    // Message log: a colour outside 0..15 is passed on as received.
    std::function<void(const QString& text, int colour)> AppendChat;

    // Player state shown in the game window.
    std::function<void()> RefreshInventoryList;
    std::function<void(int vital, const QString& caption)> SetVitalCaption; // lblHP/lblMP/lblSP
    std::function<void()> RebuildMapPlayerList;

    // Map transfer.
    std::function<void()> ResetDoorStates;
    std::function<void()> PlaceMapNameCaption;
    std::function<void(bool visible)> SetTradeButtonVisible;
    std::function<void()> PrecomputeTileRects;
    std::function<void(int tileSet)> LoadTileSet;
    std::function<void()> StopMusic;
    std::function<void(const QString& file)> PlayMusic;
    std::function<void()> CloseMapEditor; // map data arrived while editing

    // Item, shop, spell and editor data.
    // frmIndex: caption, the lines of lstIndex (first selected), shown modally.
    std::function<void(int editorMode, const QString& caption, const QStringList& lines)>
        ShowEditorIndex;
    // Refills lstIndex only; caption and visibility stay.
    std::function<void(const QStringList& lines)> RefreshEditorIndex;
    std::function<void(int editorMode)> OpenContentEditor; // EDITOR_ITEM .. EDITOR_SHOP
    std::function<void()> OpenMapEditor;
    // frmTrade: lblFixItem shown or hidden, lines added to lstTrade (the first
    // selected when there is one), shown modally.
    std::function<void(int shop, bool showFixItem, const QStringList& lines)> ShowTrade;
    // Shows picSpellsList with these 20 lines in lstSpells, the first selected.
    std::function<void(const QStringList& lines)> RefreshSpellList;

    // Debug window: one line per received packet while debug mode is on.
    std::function<void(const QString& line)> AppendDebugLine;
};

// Calls a hook if it is set.
template <typename F, typename... Args> void Call(const F& hook, Args&&... args) {
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace tolvar

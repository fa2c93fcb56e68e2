/*
 * Turns a set of std::function members into a HandlerHost by way of a private Adapter. A call
 * through the HandlerHost reference is a virtual call on the Adapter, which looks up the hook in
 * the enclosing HookHost and runs it with the arguments unchanged. The lookup happens at the time
 * of the call, so a hook may be set, replaced or cleared after the reference has been handed out.
 * The reference is valid only while the HookHost lives, which therefore has to outlive whatever
 * took it.
 */
#pragma once

#include "HandlerHost.h"
#include "data/Enums.h"

#include <functional>

namespace tolvar {

// A packet handlers' host of optional hooks, for the fuzzer, the benchmarks
// and tests that watch a few calls: each call goes to the hook of the same
// name when one is set and does nothing otherwise. It stands wherever a
// HandlerHost& is wanted (HandlerContext{state, host, ...}). The client
// implements HandlerHost itself, so nothing of it can be left out there.
struct HookHost {
    // Has to be spelled out: the deleted copy constructor below counts as a declared constructor
    // and suppresses the implicit default one.
    HookHost() = default;
    // The Adapter inside refers back to its HookHost by reference, so a copy's Adapter would go on
    // calling the hooks of the original. Deleting the copy also leaves no implicit move.
    HookHost(const HookHost&) = delete;
    HookHost& operator=(const HookHost&) = delete;

    std::function<void(const QString& text)> ShowAlert;
    std::function<void(const QStringList& lines)> ShowCharacterList;
    std::function<void()> ShowLoginAccepted;
    std::function<void()> ShowNewCharacterClasses;
    std::function<void()> EnterGameAndRun;
    std::function<void(const QString& text, int colour)> AppendChat;
    std::function<void()> RefreshInventoryList;
    std::function<void(int vital, const QString& caption)> SetVitalCaption;
    std::function<void()> RebuildMapPlayerList;
    std::function<void()> ClearHeldDirections;
    std::function<void()> ResetDoorStates;
    std::function<void()> PlaceMapNameCaption;
    std::function<void(bool visible)> SetTradeButtonVisible;
    std::function<void()> PrecomputeTileRects;
    std::function<void(int tileSet)> LoadTileSet;
    std::function<void()> StopMusic;
    std::function<void(const QString& file)> PlayMusic;
    std::function<void()> CloseMapEditor;
    std::function<int()> CurrentEditorMode; // unset: EDITOR_NONE
    std::function<void(int editorMode, const QString& caption, const QStringList& lines)>
        ShowEditorIndex;
    std::function<void(const QStringList& lines)> RefreshEditorIndex;
    std::function<void(int editorMode)> OpenContentEditor;
    std::function<void()> OpenMapEditor;
    std::function<void(int shop, bool showFixItem, const QStringList& lines)> ShowTrade;
    std::function<void(const QStringList& lines)> RefreshSpellList;
    std::function<void(const QString& line)> AppendDebugLine;

    // Not explicit, so that a HookHost passes for a HandlerHost& without a cast; it needs a
    // non-const HookHost.
    operator HandlerHost&() { return adapter_; }

private:
    // A separate type, because a data member named ShowAlert in a class derived from HandlerHost
    // would hide the virtual function of that name, not override it. A pure virtual added to
    // HandlerHost leaves this struct abstract, and adapter_ then fails to compile until the new
    // call is forwarded here.
    struct Adapter final : HandlerHost {
        explicit Adapter(HookHost& h) : h(h) {}
        HookHost& h;
        void ShowAlert(const QString& text) override { Call(h.ShowAlert, text); }
        void ShowCharacterList(const QStringList& lines) override {
            Call(h.ShowCharacterList, lines);
        }
        void ShowLoginAccepted() override { Call(h.ShowLoginAccepted); }
        void ShowNewCharacterClasses() override { Call(h.ShowNewCharacterClasses); }
        void EnterGameAndRun() override { Call(h.EnterGameAndRun); }
        void AppendChat(const QString& text, int colour) override {
            Call(h.AppendChat, text, colour);
        }
        void RefreshInventoryList() override { Call(h.RefreshInventoryList); }
        void SetVitalCaption(int vital, const QString& caption) override {
            Call(h.SetVitalCaption, vital, caption);
        }
        void RebuildMapPlayerList() override { Call(h.RebuildMapPlayerList); }
        void ClearHeldDirections() override { Call(h.ClearHeldDirections); }
        void ResetDoorStates() override { Call(h.ResetDoorStates); }
        void PlaceMapNameCaption() override { Call(h.PlaceMapNameCaption); }
        void SetTradeButtonVisible(bool visible) override {
            Call(h.SetTradeButtonVisible, visible);
        }
        void PrecomputeTileRects() override { Call(h.PrecomputeTileRects); }
        void LoadTileSet(int tileSet) override { Call(h.LoadTileSet, tileSet); }
        void StopMusic() override { Call(h.StopMusic); }
        void PlayMusic(const QString& file) override { Call(h.PlayMusic, file); }
        void CloseMapEditor() override { Call(h.CloseMapEditor); }
        // Written out because Call returns nothing, while this call must yield a mode. Without the
        // check an unset hook would throw std::bad_function_call.
        int CurrentEditorMode() const override {
            return h.CurrentEditorMode ? h.CurrentEditorMode() : EDITOR_NONE;
        }
        void ShowEditorIndex(int editorMode, const QString& caption,
                             const QStringList& lines) override {
            Call(h.ShowEditorIndex, editorMode, caption, lines);
        }
        void RefreshEditorIndex(const QStringList& lines) override {
            Call(h.RefreshEditorIndex, lines);
        }
        void OpenContentEditor(int editorMode) override { Call(h.OpenContentEditor, editorMode); }
        void OpenMapEditor() override { Call(h.OpenMapEditor); }
        void ShowTrade(int shop, bool showFixItem, const QStringList& lines) override {
            Call(h.ShowTrade, shop, showFixItem, lines);
        }
        void RefreshSpellList(const QStringList& lines) override {
            Call(h.RefreshSpellList, lines);
        }
        void AppendDebugLine(const QString& line) override { Call(h.AppendDebugLine, line); }
    };
    // Declared after the hooks, so it is built last and destroyed first. Building it only stores
    // the reference to *this; no hook runs.
    Adapter adapter_{*this};
};

} // namespace tolvar

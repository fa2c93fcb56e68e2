#pragma once

#include <QString>
#include <QStringList>

namespace tolvar {

struct GameState;
struct InputState;
struct ViewState;
class ChatLog;
class Senders;

// What the chat commands do in the game window; Game answers.
class ChatCommandTargets {
public:
    virtual ~ChatCommandTargets() = default;
    // Empties the chat line's text box (txtMyChat).
    virtual void ClearChatLine() = 0;
    // "/inv": refresh the inventory list and show or hide the inventory panel.
    virtual void ToggleInventoryPanel() = 0;
    // "/train": the training dialog, modal.
    virtual void OpenTrainingDialog() = 0;
    // "/resetui": both floating panels back to (0, 0).
    virtual void ResetPanels() = 0;
    // "/worldmap": the world map window, shown and raised.
    virtual void OpenWorldMap() = 0;
};

// The chat line: plain lines, prefixed messages and the slash commands.
class ChatCommands {
public:
    ChatCommands(GameState& state, ViewState& view, InputState& input, Senders& senders,
                 ChatLog& log, ChatCommandTargets& targets);

    // Called with every typed character code; acts on Enter (13) only, but
    // lower-cases ChatLineText for any key while the line holds text.
    void HandleChatKey(int code);

    // Colours of the client's own messages.
    static constexpr int COLOUR_USAGE = 4;
    static constexpr int COLOUR_HELP = 13;

private:
    void runCommand(const QString& typedLine, const QString& lowerLine);
    void playerMessage(const QString& typedLine);
    bool refuse(int needed);
    int access() const;
    void say(const QString& text, int colour);

    GameState& state_;
    ViewState& view_;
    InputState& input_;
    Senders& senders_;
    ChatLog& log_;
    ChatCommandTargets& targets_;
};

// True when a chat-command word reads as a number: an optional sign, then
// decimal digits only.
bool IsNumericWord(const QString& word);
// The word as a 32-bit integer; false when it is not numeric or does not fit.
bool ToInt32(const QString& word, int& value);

} // namespace tolvar

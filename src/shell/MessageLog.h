#pragma once

#include "data/Ports.h"

#include <QColor>
#include <QPointer>
#include <QTextEdit>

class QPlainTextEdit;

namespace tolvar {

// The sixteen message colours, numbered 0..15 in the order of the PC text
// modes. A number outside that range (only the server can send one) gives
// OUT_OF_RANGE_COLOUR.
QColor ChatColour(int colour);
inline constexpr int OUT_OF_RANGE_COLOUR = 8; // grey: readable on light and dark boxes

// The message log: the game window's chat box txtChat, one coloured line per
// message. The box is attached once the game window exists.
class MessageLog final : public ChatLog {
public:
    void AttachChatBox(QTextEdit* box) { box_ = box; }
    QTextEdit* ChatBox() const { return box_; }

    // Adds the text as a new line in the colour and keeps the end in view.
    // The break comes before each message, so the log starts with an empty
    // line and never ends with a break. Does not yield.
    void AppendChat(const QString& text, int colour) override;

private:
    QPointer<QTextEdit> box_;
};

// Appends the text (and a line break when newLine) to a plain text box and
// puts the caret just before the last character, which scrolls to the end.
void AppendToTextBox(QPlainTextEdit& box, const QString& text, bool newLine);

} // namespace tolvar

#pragma once

#include <QString>

namespace tolvar {

// The message log: one coloured line per message (colour numbers 0..15).
// Lower layers write to it through this interface; the game window owns the
// real chat box.
class ChatLog {
public:
    virtual ~ChatLog() = default;
    virtual void AppendChat(const QString& text, int colour) = 0;
};

// Every message box goes through this, so tests can read the text and answer.
class Prompter {
public:
    virtual ~Prompter() = default;
    // An OK-only message box; returns when the user closes it.
    virtual void Inform(const QString& text, const QString& title) = 0;
    // A Yes/No question; true for Yes.
    virtual bool Confirm(const QString& text, const QString& title) = 0;
};

// The title of message boxes that have no title of their own.
inline const QString& ApplicationTitle() {
    static const QString title = QStringLiteral("Tolvar 4");
    return title;
}

} // namespace tolvar

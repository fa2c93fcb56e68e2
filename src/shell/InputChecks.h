#pragma once

#include <QString>

namespace tolvar {

class Prompter;

// Both texts, blanks trimmed, are at least two characters long. No message.
bool CheckCredentials(const QString& name, const QString& password);

// Every character of the name has a code from 32 to 126 on the wire. A
// character without a wire byte travels as "?" and so passes. On the first
// character outside the range the user is told, and the result is false.
bool CheckNameCharacters(const QString& name, Prompter& prompter);

inline const QString HIGH_ASCII_MESSAGE =
    QStringLiteral("You cannot use high ASCII characters in your name, please re-enter.");

} // namespace tolvar

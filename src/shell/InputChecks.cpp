/*
 * Checks typed names and passwords before a request is made, so text that fails them costs no
 * connection.
 */
#include "InputChecks.h"

#include "data/FixedText.h"
#include "data/Ports.h"
#include "data/WireText.h"

namespace tolvar {

bool CheckCredentials(const QString& name, const QString& password) {
    return TrimBlanks(name).size() >= 2 && TrimBlanks(password).size() >= 2;
}

bool CheckNameCharacters(const QString& name, Prompter& prompter) {
    const QByteArray wire = ToWireText(name);
    for (const char c : wire) {
        const auto code = static_cast<unsigned char>(c);
        // A byte 233 counts as 233 here and fails for being above 126.
        if (code < 32 || code > 126) {
            prompter.Inform(HIGH_ASCII_MESSAGE, ApplicationTitle());
            return false;
        }
    }
    return true;
}

} // namespace tolvar

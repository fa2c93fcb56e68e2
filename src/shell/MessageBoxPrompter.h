#pragma once

#include "data/Ports.h"

namespace tolvar {

// The message boxes of the client: the only place that opens a QMessageBox.
// Each box is modal and returns when the user closes it; packets keep being
// dispatched underneath.
class MessageBoxPrompter final : public Prompter {
public:
    void Inform(const QString& text, const QString& title) override;
    bool Confirm(const QString& text, const QString& title) override;
};

} // namespace tolvar

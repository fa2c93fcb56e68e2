#pragma once

#include "Controls.h"

class QLineEdit;
class QPushButton;

namespace tolvar {

struct GameState;
class Prompter;
class Senders;

// What the item, NPC, shop and spell editors share: the record number
// being edited, the name box and the three buttons. "Save" refuses an empty
// name, then copies the controls into the record and sends it; "Cancel"
// (also Escape) drops the changes; "Back To Index" closes with
// BACK_TO_INDEX, so the caller keeps EditorMode and shows the index again.
class ContentEditorDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int BACK_TO_INDEX = 2;

    ContentEditorDialog(const char* name, const QString& caption, int width, int height,
                        GameState& state, Senders& senders, Prompter& prompter,
                        QWidget* parent = nullptr);

    QLineEdit* txtName = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Save();
    void Close();
    void BackToIndex();
    void reject() override { Close(); }

protected:
    // Places the name box and the buttons; the buttons' row starts at y.
    void AddCommonControls(int nameY, int buttonsY);
    // Copies the controls into the record and sends it; false (with the
    // reason told) when a number box holds something the record cannot take.
    virtual bool SaveRecord() = 0;

    GameState& state_;
    Senders& senders_;
    Prompter& prompter_;
};

} // namespace tolvar

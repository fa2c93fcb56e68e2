/*
 * Builds the name box and the three buttons that the content editors share, and ends the dialog
 * with a different result for each button. Save reaches the derived class's SaveRecord only with a
 * name that is not blank, and a refusal at either step leaves the window open.
 */
#include "ContentEditorDialog.h"

#include "data/GameState.h"
#include "data/Ports.h"

#include <QLineEdit>
#include <QPushButton>

namespace tolvar {

ContentEditorDialog::ContentEditorDialog(const char* name, const QString& caption, int width,
                                         int height, GameState& state, Senders& senders,
                                         Prompter& prompter, QWidget* parent)
    : EditorDialog(name, caption, width, height, parent), state_(state), senders_(senders),
      prompter_(prompter) {}

void ContentEditorDialog::AddCommonControls(int nameY, int buttonsY) {
    AddLabel(this, QStringLiteral("Name"), 8, nameY, 64, 22);
    txtName = AddTextBox(this, "txtName", QString(), 80, nameY, width() - 88, 22);
    // The 32 is four gaps of 8: a width of 400 gives w = 122 and buttons at 8, 138 and 268.
    const int w = (width() - 32) / 3;
    cmdSave = AddButton(this, "cmdSave", QStringLiteral("Save"), 8, buttonsY, w, 25);
    cmdBack = AddButton(this, "cmdBack", QStringLiteral("Back To Index"), 16 + w, buttonsY, w, 25);
    cmdCancel = AddButton(this, "cmdCancel", QStringLiteral("Cancel"), 24 + 2 * w, buttonsY, w, 25);
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { BackToIndex(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Close(); });
}

void ContentEditorDialog::Save() {
    if (TrimBlanks(txtName->text()).isEmpty()) {
        prompter_.Inform(QStringLiteral("Name required."), ApplicationTitle());
        return;
    }
    if (!SaveRecord())
        return;
    accept();
}

void ContentEditorDialog::Close() {
    // Names the QDialog version outright: this class's reject() calls Close(), so a plain reject()
    // here would recurse without end.
    QDialog::reject();
}

void ContentEditorDialog::BackToIndex() {
    done(BACK_TO_INDEX);
}

} // namespace tolvar

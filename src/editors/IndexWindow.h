#pragma once

#include "Controls.h"

#include <functional>

class QListWidget;
class QPushButton;

namespace tolvar {

struct GameState;
struct ViewState;
class Prompter;
class Senders;

// frmIndex: the numbered list of the definitions of one kind. "Ok" asks the
// server for the chosen record and hides the window (the record packet
// opens the editor later); "Delete" asks first and then sends the delete;
// "Cancel" leaves the editors.
class IndexWindow : public EditorDialog {
    Q_OBJECT
public:
    IndexWindow(GameState& state, ViewState& view, Senders& senders, Prompter& prompter,
                QWidget* parent = nullptr);

    QListWidget* lstIndex = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Refills the list and selects the first line when there is one.
    void SetLines(const QStringList& lines);
    // Shown modally by the index packets; returns when hidden or cancelled.
    void ShowIndex(const QString& caption, const QStringList& lines);
    bool InModalLoop() const { return modal_; }

    void Ok();
    void Delete();
    void Cancel();
    void reject() override { Cancel(); }

private:
    // EditedNumber from the selected line; false when none is selected.
    bool TakeSelection();

    GameState& state_;
    ViewState& view_;
    Senders& senders_;
    Prompter& prompter_;
    bool modal_ = false;
};

} // namespace tolvar

/*
 * Shows a list whose rows stand for record numbers and turns the chosen row into an edit or delete
 * request for the kind in EditorMode. ShowIndex blocks in a modal loop until Ok or Cancel hides
 * the window; Delete leaves it open. Lines arriving during the loop only refill the list.
 */
#include "IndexWindow.h"

#include "data/GameState.h"
#include "data/Ports.h"
#include "data/ViewState.h"
#include "net/Senders.h"

#include <QListWidget>
#include <QPushButton>

namespace tolvar {

IndexWindow::IndexWindow(GameState& state, ViewState& view, Senders& senders, Prompter& prompter,
                         QWidget* parent)
    : EditorDialog("frmIndex", QString(), 321, 410, parent), state_(state), view_(view),
      senders_(senders), prompter_(prompter) {
    lstIndex = new QListWidget(this);
    lstIndex->setObjectName(QStringLiteral("lstIndex"));
    lstIndex->setGeometry(8, 8, 305, 360);
    cmdOk = AddButton(this, "cmdOk", QStringLiteral("Ok"), 8, 376, 97, 25);
    cmdDelete = AddButton(this, "cmdDelete", QStringLiteral("Delete"), 112, 376, 97, 25);
    cmdCancel = AddButton(this, "cmdCancel", QStringLiteral("Cancel"), 216, 376, 97, 25);
    connect(cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(lstIndex, &QListWidget::itemDoubleClicked, this, [this] { Ok(); });
}

void IndexWindow::SetLines(const QStringList& lines) {
    lstIndex->clear();
    lstIndex->addItems(lines);
    // Gives Ok and Delete a row to work on at once; an empty list keeps row -1, which both of them
    // check for.
    if (lstIndex->count() > 0)
        lstIndex->setCurrentRow(0);
}

void IndexWindow::ShowIndex(const QString& caption, const QStringList& lines) {
    setWindowTitle(caption);
    SetLines(lines);
    if (modal_) // already open modally: the new list is all that changes
        return;
    // Marks the loop as running, so a ShowIndex call made from inside it refills the list instead
    // of entering a second exec().
    modal_ = true;
    ShowModal();
    modal_ = false;
}

bool IndexWindow::TakeSelection() {
    const int row = lstIndex->currentRow();
    if (row < 0)
        return false;
    // Rows count from 0 and records from 1, so the first line is record 1.
    state_.EditedNumber = row + 1;
    return true;
}

void IndexWindow::Ok() {
    if (TakeSelection())
        senders_.SendEditContent(view_.EditorMode, state_.EditedNumber);
    // Hiding a modal QDialog ends its exec(), and that lets ShowIndex return.
    hide();
}

void IndexWindow::Delete() {
    // The record the question was about: a refresh while the box is open
    // refills the list and moves the selection.
    const int row = lstIndex->currentRow();
    if (row < 0)
        return;
    if (!prompter_.Confirm(QStringLiteral("Are you sure you wish to delete this data?"),
                           ApplicationTitle()))
        return;
    // Written only after the question is answered, so a No leaves EditedNumber alone.
    state_.EditedNumber = row + 1;
    senders_.SendDeleteContent(view_.EditorMode, state_.EditedNumber);
}

void IndexWindow::Cancel() {
    // Clearing the mode is what separates Cancel from Ok, which keeps it for the editor that
    // follows.
    view_.EditorMode = EDITOR_NONE;
    hide();
}

} // namespace tolvar

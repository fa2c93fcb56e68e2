/*
 * Drives the prompter against real message boxes and compares what they showed with the call's
 * arguments and return value. The prompter call blocks in the box's own event loop, so each test
 * first arms a BoxAnswer. Its queued timer then reads the box and clicks a button from within that
 * loop. Only after that click does the call return and the expectations run on the recorded
 * values.
 */
#include "shell/MessageBoxPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace tolvar::testing {
namespace {

// Answers the next message box from inside its own event loop, and notes
// what it showed.
struct BoxAnswer {
    QString text, title;
    QStringList buttons;
    void Press(QMessageBox::StandardButton which) {
        // Queued rather than run at once, so Press has to come before the call that opens the box.
        // The lambda keeps this, so the BoxAnswer must outlive the press.
        QTimer::singleShot(0, [this, which] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box may not be up yet when the timer fires; another attempt is queued until one
            // is active.
            if (!box)
                return Press(which);
            text = box->text();
            title = box->windowTitle();
            // Labels may carry a mnemonic marker, so "&OK" is recorded as "OK".
            for (QAbstractButton* b : box->buttons())
                buttons << b->text().remove('&');
            box->button(which)->click();
        });
    }
};

TEST(MessageBoxPrompter, InformShowsOkOnly) {
    MessageBoxPrompter prompter;
    BoxAnswer answer;
    answer.Press(QMessageBox::Ok);
    prompter.Inform("Your password doesn't match!", "Tolvar 4");
    EXPECT_EQ(answer.text, "Your password doesn't match!");
    EXPECT_EQ(answer.title, "Tolvar 4");
    EXPECT_EQ(answer.buttons, QStringList{"OK"});
}

TEST(MessageBoxPrompter, ConfirmIsYesOrNo) {
    MessageBoxPrompter prompter;
    // A fresh BoxAnswer is used on each pass because its button list only grows; a shared one
    // would count four buttons on the second.
    for (auto [button, expected] : {std::pair{QMessageBox::Yes, true}, {QMessageBox::No, false}}) {
        BoxAnswer answer;
        answer.Press(button);
        EXPECT_EQ(prompter.Confirm("Are you sure you wish to delete this character?", ""),
                  expected);
        EXPECT_EQ(answer.title, "Tolvar 4"); // no title of its own: the application's
        EXPECT_EQ(answer.buttons.size(), 2);
    }
}

} // namespace
} // namespace tolvar::testing

/*
 * Shows notices and yes/no questions in modal boxes, captioned with the application title when the
 * caller gives none.
 */
#include "MessageBoxPrompter.h"

#include <QMessageBox>

namespace tolvar {

void MessageBoxPrompter::Inform(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? ApplicationTitle() : title, text,
                    QMessageBox::Ok);
    box.exec();
}

bool MessageBoxPrompter::Confirm(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? ApplicationTitle() : title, text,
                    QMessageBox::Yes | QMessageBox::No);
    // Enter picks No, so a stray key press confirms nothing.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tolvar

/*
 * Supplies the common look and life cycle of the game's dialogs. The constructor fixes size,
 * colours and background, derived dialogs place their controls with the two label helpers, and
 * showing the dialog centres it. RunModal then runs it in a nested event loop and deletes it.
 */
#include "GameDialog.h"

#include "game/PictureButton.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace tolvar {

// CustomizeWindowHint switches off the default title bar buttons, so only the title asked for
// beside it remains.
GameDialog::GameDialog(const QString& objectName, const QString& caption, QSize size,
                       const QString& backgroundFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setFixedSize(size);
    // A picture that fails to load leaves the pixmap null; paintEvent then skips it and the
    // palette colour shows.
    if (!backgroundFile.isEmpty())
        background_.load(backgroundFile);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(24, 24, 32));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

void GameDialog::CentreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Can run before the dialog is visible because its size is already fixed by the constructor.
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void GameDialog::showEvent(QShowEvent* event) {
    CentreOnScreen();
    QDialog::showEvent(event);
}

void GameDialog::paintEvent(QPaintEvent* event) {
    if (!background_.isNull()) {
        QPainter p(this);
        p.drawPixmap(0, 0, background_);
    }
    QDialog::paintEvent(event);
}

QLabel* GameDialog::AddLabel(const QString& text, const QRect& geometry, const char* objectName) {
    auto* label = new QLabel(text, this);
    if (objectName)
        label->setObjectName(QString::fromLatin1(objectName));
    label->setGeometry(geometry);
    return label;
}

// The caller still has to connect clicked; the button does nothing by itself.
PictureButton* GameDialog::AddLabelButton(const char* objectName, const QString& caption,
                                          const QRect& geometry) {
    auto* label = new PictureButton(this);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setText(caption);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

// Needs a dialog made with new, and the caller must not use the pointer after the call returns.
void RunModal(QDialog* dialog) {
    // If the game window goes away while the dialog is open, it takes the
    // dialog with it, and the guard then holds nothing left to delete.
    const QPointer<QDialog> guard(dialog);
    dialog->exec();
    delete guard.data();
}

} // namespace tolvar

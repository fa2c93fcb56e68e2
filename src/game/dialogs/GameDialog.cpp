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
    if (placeOver_)
        move(placeOver_->pos());
    else
        CentreOnScreen();
    QDialog::showEvent(event);
}

QRect GameDialog::BackgroundSource(QSize picture, QSize dialog) {
    // The menu picture carries the game's title in its upper band (the menu
    // screens keep the same room free above their own titles). A dialog
    // shows only the scenery below it, filled edge to edge, so that its own
    // title is the only one and no slice of the lettering peeks out.
    const int top = picture.height() * TITLE_BAND_PERCENT / 100;
    const QRect scenery(0, top, picture.width(), picture.height() - top);
    if (scenery.isEmpty() || dialog.isEmpty())
        return {};
    // Cut to the dialog's proportions: full height, centred across, or
    // full width, from the bottom up.
    QSize cut = dialog.scaled(scenery.size(), Qt::KeepAspectRatio);
    cut = cut.boundedTo(scenery.size());
    return QRect(scenery.left() + (scenery.width() - cut.width()) / 2,
                 scenery.bottom() + 1 - cut.height(), cut.width(), cut.height());
}

void GameDialog::paintEvent(QPaintEvent* event) {
    if (!background_.isNull()) {
        const QRect source = BackgroundSource(background_.size(), size());
        if (!source.isEmpty()) {
            QPainter p(this);
            p.drawPixmap(rect(), background_, source);
        }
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

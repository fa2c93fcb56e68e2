#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QLabel;

namespace tolvar {

class PictureButton;

// The frame every in-game dialog shares: a fixed border, no control box, no
// task-bar entry of its own, centred on the screen, and optionally the menu
// picture as its background.
class GameDialog : public QDialog {
    Q_OBJECT
public:
    // backgroundFile: a picture drawn at the top-left corner; empty or
    // unreadable: a plain dark background.
    GameDialog(const QString& objectName, const QString& caption, QSize size,
               const QString& backgroundFile, QWidget* parent);

    // Moves the dialog to the middle of the screen it is on.
    void CentreOnScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // A caption label, or a label used as a button, in the dialog's colours.
    QLabel* AddLabel(const QString& text, const QRect& geometry, const char* objectName = nullptr);
    PictureButton* AddLabelButton(const char* objectName, const QString& caption,
                                  const QRect& geometry);

private:
    QPixmap background_;
};

// Runs a dialog modal, then deletes it (unless its parent already did).
void RunModal(QDialog* dialog);

} // namespace tolvar

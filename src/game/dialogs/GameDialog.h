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

    // The part of the background picture drawn over the whole dialog: the
    // scenery below the picture's title band, cut to the dialog's shape.
    static QRect BackgroundSource(QSize picture, QSize dialog);
    static constexpr int TITLE_BAND_PERCENT = 30;
    // The trade dialog and the repair dialog it opens share one size, so
    // that the repair dialog covers it wholly.
    static constexpr QSize TRADE_SIZE{400, 240};
    // Opens exactly where `other` is (over it) instead of centred.
    void PlaceOver(QWidget* other) { placeOver_ = other; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // A caption label, or a label used as a button, in the dialog's colours.
    QLabel* AddLabel(const QString& text, const QRect& geometry, const char* objectName = nullptr);
    PictureButton* AddLabelButton(const char* objectName, const QString& caption,
                                  const QRect& geometry);

private:
    QPixmap background_;
    QPointer<QWidget> placeOver_;
};

// Runs a dialog modal, then deletes it (unless its parent already did).
void RunModal(QDialog* dialog);

} // namespace tolvar

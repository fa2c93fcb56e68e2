#include "ShellWindow.h"

#include "data/Ports.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace tolvar {

ShellWindow::ShellWindow(QSize size, QString picture, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      picturePath_(std::move(picture)) {
    setFixedSize(size);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(SHELL_BACKGROUND));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

void ShellWindow::ShowWindow() {
    if (!loaded_) {
        loaded_ = true;
        OnLoad();
        centreOnScreen();
    }
    show();
    activateWindow();
}

void ShellWindow::Unload() {
    unloading_ = true;
    close();
    hide();
    unloading_ = false;
    loaded_ = false;
}

void ShellWindow::OnLoad() {
    setWindowTitle(ApplicationTitle());
    pixmap_ = QPixmap();
    if (!picturePath_.isEmpty() && pixmap_.load(picturePath_)) {
        // The pictures' key colour (their top-left pixel) rounds their
        // corners off: the window's own grey shows there.
        const QColor key = pixmap_.toImage().pixelColor(0, 0);
        pixmap_.setMask(pixmap_.createMaskFromColor(key));
    }
    update();
}

void ShellWindow::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, pixmap_);
}

void ShellWindow::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    event->ignore();
    OnUserClose();
}

void ShellWindow::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace tolvar

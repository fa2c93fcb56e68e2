#include "ShellWindow.h"

#include "data/Ports.h"
#include "render/KeyColour.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

#include <utility>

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

namespace {

// Read in the format its suffix names. Left to guess, Qt's reader loads
// every image format plugin to ask it, which is most of the cost of the
// first window's picture.
QImage ReadPicture(const QString& path) {
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

void ShellWindow::OnLoad() {
    setWindowTitle(ApplicationTitle());
    pixmap_ = QPixmap();
    QImage picture = picturePath_.isEmpty() ? QImage() : ReadPicture(picturePath_);
    if (!picture.isNull()) {
        // The pictures' key colour (their top-left pixel) rounds their
        // corners off: the window's own grey shows there. Made transparent
        // in one pass; a mask costs a conversion of its own and another of
        // the pixmap, for the same drawn result.
        ClearKeyColour(picture);
        pixmap_ = QPixmap::fromImage(std::move(picture));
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

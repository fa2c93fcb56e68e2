/*
 * A fixed-size window filled by one text box, which the first added line brings up. Its caption
 * and place are set when it is first shown, not in the constructor.
 */
#include "DebugWindow.h"

#include "MessageLog.h"
#include "data/Ports.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace tolvar {

DebugWindow::DebugWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmDebug"));
    setFixedSize(360, 300);
    txtDebug = new QPlainTextEdit(this);
    txtDebug->setObjectName(QStringLiteral("txtDebug"));
    txtDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtDebug);
}

void DebugWindow::AppendDebugLine(const QString& line) {
    if (!isVisible())
        show();
    AppendToTextBox(*txtDebug, line, true);
}

void DebugWindow::showEvent(QShowEvent* event) {
    // Show events come again when a hidden window is shown; the flag keeps the place the user
    // moved it to.
    if (!loaded_) {
        loaded_ = true;
        setWindowTitle(ApplicationTitle() + QStringLiteral(" Packet Debug"));
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // With an available area of 1920 x 1040 at the origin, the 360 x 300 window goes to
            // (780, 370).
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

// No close box: the user cannot close it; the shutdown hides it with the rest.
void DebugWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

} // namespace tolvar

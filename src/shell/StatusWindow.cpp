#include "StatusWindow.h"

#include "AssetPaths.h"
#include "data/Ports.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

namespace tolvar {

StatusWindow::StatusWindow(const QString& dataDir, QWidget* parent)
    : ShellWindow(QSize(WIDTH, HEIGHT), FindDataFile(dataDir, STATUS_PICTURE), parent) {
    setObjectName(QStringLiteral("frmSendGetData"));
    setWindowFlag(Qt::WindowCloseButtonHint, true);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    lblStatus->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    lblStatus->setFont(font);
    QPalette pal = lblStatus->palette();
    pal.setColor(QPalette::WindowText, QColor(192, 192, 255));
    lblStatus->setPalette(pal);
    // Key preview: Esc cancels whichever child has the focus.
    lblStatus->installEventFilter(this);
}

void StatusWindow::OnLoad() {
    ShellWindow::OnLoad();
    if (HasPicture())
        setFixedSize(PictureSize());
    // Placed by hand: a layout would measure the text before the window
    // shows, and the first measure reads the whole font set.
    lblStatus->setGeometry(rect().marginsRemoved(QMargins(16, 12, 16, 12)));
    setWindowTitle(ApplicationTitle() + QStringLiteral(" (esc to cancel)"));
}

void StatusWindow::ShowStatus(const QString& text) {
    lblStatus->setText(text);
    QCoreApplication::processEvents();
}

QString StatusWindow::StatusText() const {
    return lblStatus->text();
}

void StatusWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (onCancel)
            onCancel();
        return;
    }
    ShellWindow::keyPressEvent(event);
}

bool StatusWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        return true;
    }
    return ShellWindow::eventFilter(watched, event);
}

// The close box never closes the window: it cancels like Esc.
void StatusWindow::OnUserClose() {
    if (onCancel)
        onCancel();
}

} // namespace tolvar

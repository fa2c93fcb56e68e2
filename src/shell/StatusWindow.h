#pragma once

#include "ShellWindow.h"

#include <functional>

class QLabel;

namespace tolvar {

// The status window frmSendGetData, shown whenever the client waits for the
// server. Esc (whatever has the focus) and the close box both cancel the
// wait: onCancel closes the link, hides this window and shows the main menu.
class StatusWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit StatusWindow(const QString& dataDir, QWidget* parent = nullptr);

    QLabel* lblStatus = nullptr;

    // Sets the status text, then lets the event loop run once so the label
    // repaints. Anything pending runs inside this call: the user may cancel,
    // packets may arrive. It does not show the window.
    void ShowStatus(const QString& text);
    QString StatusText() const;

    std::function<void()> onCancel;

    // The size without a picture; with one, the window takes the picture's.
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 112;

protected:
    void OnLoad() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnUserClose() override;
};

} // namespace tolvar

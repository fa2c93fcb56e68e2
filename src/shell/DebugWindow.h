#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tolvar {

// The packet debug window frmDebug: one line per packet received while the
// debug mode is on. It has no close box; once shown it stays until the end.
class DebugWindow : public QWidget {
    Q_OBJECT
public:
    explicit DebugWindow(QWidget* parent = nullptr);

    QPlainTextEdit* txtDebug = nullptr;

    // Shows the window when hidden (loading it sets its caption), then adds
    // the line.
    void AppendDebugLine(const QString& line);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool loaded_ = false;
};

} // namespace tolvar

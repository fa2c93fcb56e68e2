#pragma once

#include "MenuScreens.h"

#include <QString>

class QSettings;

namespace tolvar {

// The client's settings: the project's website, the credits, the name of
// the last account that logged in and the display scale. A password is never stored.
class ClientSettings {
public:
    // The settings store is the caller's (QSettings("Tolvar", "tolvar") in
    // the program, a file of their own in tests).
    explicit ClientSettings(QSettings& store) : store_(store) {}

    QString Website() const;
    CreditsText Credits() const;
    QString LastLoginName() const;
    void SetLastLoginName(const QString& name);
    // The display scale chosen with --scale (1..4); 0 when none was chosen.
    int Scale() const;
    void SetScale(int factor);
    // How long the status window waits for the answer to a log-in
    // ("login/answerTimeout", seconds, default 20), in milliseconds.
    int LoginAnswerTimeoutMs() const;
    // Writes pending changes to disk (the process ends without the usual
    // clean-up).
    void Sync();

    inline static const QString DEFAULT_WEBSITE = QStringLiteral("https://tolvar.example.org");

private:
    QSettings& store_;
};

} // namespace tolvar

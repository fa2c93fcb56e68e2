#pragma once

#include "MenuScreens.h"

#include <QString>

class QSettings;

namespace tolvar {

// The client's settings: the project's website, the credits, and the name of
// the last account that logged in. A password is never stored.
class ClientSettings {
public:
    // The settings store is the caller's (QSettings("Tolvar", "tolvar") in
    // the program, a file of their own in tests).
    explicit ClientSettings(QSettings& store) : store_(store) {}

    QString Website() const;
    CreditsText Credits() const;
    QString LastLoginName() const;
    void SetLastLoginName(const QString& name);
    // Writes pending changes to disk (the process ends without the usual
    // clean-up).
    void Sync();

    inline static const QString DEFAULT_WEBSITE = QStringLiteral("https://tolvar.example.org");

private:
    QSettings& store_;
};

} // namespace tolvar

#include "ClientSettings.h"

#include <QSettings>

#include <algorithm>

namespace tolvar {

namespace {
const QString WEBSITE_KEY = QStringLiteral("website");
const QString LAST_LOGIN_KEY = QStringLiteral("login/name");
const QString SCALE_KEY = QStringLiteral("display/scale");
} // namespace

QString ClientSettings::Website() const {
    return store_.value(WEBSITE_KEY, DEFAULT_WEBSITE).toString();
}

CreditsText ClientSettings::Credits() const {
    CreditsText c;
    c.Website = Website();
    c.Owner = store_.value(QStringLiteral("credits/owner"), QStringLiteral("The Tolvar project"))
                  .toString();
    c.Developer =
        store_.value(QStringLiteral("credits/developer"), QStringLiteral("The Tolvar developers"))
            .toString();
    c.OriginalEngineDeveloper = store_
                                    .value(QStringLiteral("credits/originalEngineDeveloper"),
                                           QStringLiteral("The Tolvar engine team"))
                                    .toString();
    return c;
}

QString ClientSettings::LastLoginName() const {
    return store_.value(LAST_LOGIN_KEY).toString();
}

void ClientSettings::SetLastLoginName(const QString& name) {
    store_.setValue(LAST_LOGIN_KEY, name);
}

int ClientSettings::Scale() const {
    return store_.value(SCALE_KEY, 0).toInt();
}

void ClientSettings::SetScale(int factor) {
    store_.setValue(SCALE_KEY, factor);
}

int ClientSettings::LoginAnswerTimeoutMs() const {
    bool ok = false;
    const double seconds = store_.value(QStringLiteral("login/answerTimeout")).toDouble(&ok);
    // A day at most: the timer counts milliseconds in an int.
    if (!ok || !(seconds > 0) || seconds > 86400)
        return 20000;
    return std::max(1, static_cast<int>(seconds * 1000));
}

void ClientSettings::Sync() {
    store_.sync();
}

} // namespace tolvar

/*
 * Looks the driver name up afresh on each call and trims it at every source, so a variable holding
 * only blanks counts as unset.
 */
#include "SoundDriverSetting.h"

#include <QSettings>

namespace tolvar {

QString SoundDriverSetting(const QSettings* store) {
    const QString fromEnvironment = qEnvironmentVariable(SOUND_DRIVER_ENV).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (store)
        return store->value(QLatin1String(SOUND_DRIVER_KEY)).toString().trimmed();
    const QSettings settings;
    return settings.value(QLatin1String(SOUND_DRIVER_KEY)).toString().trimmed();
}

} // namespace tolvar

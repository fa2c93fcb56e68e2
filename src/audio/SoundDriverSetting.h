#pragma once

#include <QString>

class QSettings;

namespace tolvar {

// The setting that names the synth library's audio driver ("alsa",
// "pulseaudio", "jack", ...).
inline constexpr char SOUND_DRIVER_KEY[] = "audio/driver";
// The environment variable that overrides it for one run.
inline constexpr char SOUND_DRIVER_ENV[] = "TOLVAR_AUDIO_DRIVER";
// The driver name that opens no sound device and shows no message: the way
// to run silently, in tests and on machines without a sound card.
inline constexpr char SILENT_SOUND_DRIVER[] = "none";

// The driver to open: the environment variable when set and not empty, else
// the setting in `store` (the application's settings when null), else empty,
// which leaves the choice to the synth library.
QString SoundDriverSetting(const QSettings* store);

} // namespace tolvar

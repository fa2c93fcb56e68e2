#pragma once

#include <QLoggingCategory>

class QLibrary;

namespace tolvar {

// Music and sound device messages. Debug lines are off unless asked for
// (QT_LOGGING_RULES="tolvar.audio.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcAudio)

// Sends the synth library's log lines (and, where the sound library is ALSA,
// its error lines) to lcAudio instead of straight to stderr: without a sound
// card every attempt to open the device would otherwise print a screenful.
// Errors become warnings, the rest debug lines (its warnings are
// mostly about presets the trial run's synth lacks). `synthLibrary` is the
// loaded synth library; the sound library's handler is found through it.
// Called once, by LoadFluid.
void RouteFluidLog(QLibrary& synthLibrary);

} // namespace tolvar

#include "FluidLog.h"

#include "FluidApi.h"

#include <QLibrary>

#ifdef TOLVAR_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <cstdarg>
#include <cstdio>

namespace tolvar {

Q_LOGGING_CATEGORY(lcAudio, "tolvar.audio", QtInfoMsg)

namespace {

// Called from the synth's own threads too (the device and player timers);
// QMessageLogger is safe to use from any thread.
void FluidLine(int level, const char* message, void*) {
    switch (level) {
    case FLUID_PANIC:
    case FLUID_ERR:
        qCWarning(lcAudio, "synth: %s", message);
        break;
    default:
        qCDebug(lcAudio, "synth: %s", message);
        break;
    }
}

#ifdef TOLVAR_HAVE_ALSA
// ALSA reports every step of a failed device lookup; none of it is news
// beyond the synth's own "failed to open" line.
void AlsaLine(const char* file, int line, const char* function, int, const char* format, ...) {
    if (!lcAudio().isDebugEnabled())
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qCDebug(lcAudio, "alsa: %s:%d (%s) %s", file, line, function, text);
}
#endif

} // namespace

void RouteFluidLog(QLibrary& synthLibrary) {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid::fluid_set_log_function(level, FluidLine, nullptr);
#ifdef TOLVAR_HAVE_ALSA
    // The sound library comes with the synth library, when that uses it.
    using SetHandler = decltype(&snd_lib_error_set_handler);
    if (auto set = reinterpret_cast<SetHandler>(synthLibrary.resolve("snd_lib_error_set_handler")))
        set(AlsaLine);
#else
    Q_UNUSED(synthLibrary);
#endif
}

} // namespace tolvar

/*
 * Loads the synth library at run time and fills the function pointers in the fluid namespace by
 * name. The log is routed last, because that step already calls through one of those pointers. The
 * first call does the work; later ones, from any thread, get its result, even a failure.
 */
#include "FluidApi.h"

#include "FluidLog.h"

#include <QLibrary>

#include <mutex>

namespace tolvar {

namespace {

bool Load() {
    // Kept loaded for the rest of the run: the synth's threads run its code.
    static QLibrary library;
    library.setFileNameAndVersion(QStringLiteral("fluidsynth"), TOLVAR_FLUIDSYNTH_SOVERSION);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        qCWarning(lcAudio) << "cannot load the synth library:" << library.errorString();
        return false;
    }
// The return leaves Load itself, so pointers before the missing one stay set: go by LoadFluid's
// result, not by a single pointer.
#define TOLVAR_FLUID_RESOLVE(name)                                                                 \
    fluid::name = reinterpret_cast<decltype(fluid::name)>(library.resolve(#name));                 \
    if (!fluid::name) {                                                                            \
        qCWarning(lcAudio) << "the synth library lacks" << #name;                                  \
        return false;                                                                              \
    }
    TOLVAR_FLUID_FUNCTIONS(TOLVAR_FLUID_RESOLVE)
#undef TOLVAR_FLUID_RESOLVE
    RouteFluidLog(library);
    return true;
}

} // namespace

bool LoadFluid() {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}

} // namespace tolvar

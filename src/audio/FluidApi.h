#pragma once

// The declarations only: the library itself is loaded at run time.
#include <fluidsynth.h>

namespace tolvar {

// The synth library's functions the client calls, X(name) for each.
#define TOLVAR_FLUID_FUNCTIONS(X)                                                                  \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_dupstr)                                                                       \
    X(fluid_settings_foreach_option)                                                               \
    X(fluid_settings_getnum_default)                                                               \
    X(fluid_settings_setint)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_setstr)                                                                       \
    X(fluid_free)                                                                                  \
    X(fluid_set_log_function)                                                                      \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_system_reset)                                                                    \
    X(fluid_synth_all_sounds_off)                                                                  \
    X(fluid_synth_write_float)                                                                     \
    X(new_fluid_player)                                                                            \
    X(delete_fluid_player)                                                                         \
    X(fluid_player_add_mem)                                                                        \
    X(fluid_player_set_loop)                                                                       \
    X(fluid_player_play)                                                                           \
    X(fluid_player_stop)                                                                           \
    X(fluid_player_get_status)                                                                     \
    X(new_fluid_audio_driver)                                                                      \
    X(delete_fluid_audio_driver)

// Pointers to them, set by LoadFluid. The library and the forty it pulls in
// (sound servers, audio codecs) are loaded only when music is first wanted,
// not before the first window, and never with the driver "none".
namespace fluid {
#define TOLVAR_FLUID_POINTER(name) inline decltype(&::name) name = nullptr;
TOLVAR_FLUID_FUNCTIONS(TOLVAR_FLUID_POINTER)
#undef TOLVAR_FLUID_POINTER
} // namespace fluid

// Loads the library once and routes its log (RouteFluidLog); false, with a
// warning the first time, when it or one of its functions is missing.
bool LoadFluid();

} // namespace tolvar

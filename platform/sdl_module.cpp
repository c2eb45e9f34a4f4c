// The SDL backend as the program gets it: from its module, when chosen.
// The module takes the pieces of the platform layer that every backend
// shares from the program that loads it (which exports its symbols).
#include "backend/backend.h"
#include "backend/cp1252.h"
#include "backend/display_scale.h"
#include "backend/module.h"
#include "system/system_internal.h"
#include "backend/quit_signals.h"
#include "sdl/sdl_backend.h"

namespace plat {
namespace {

// What the module takes from the program, named here so that every
// program that can load the module links them.
[[gnu::used]] const void *const kForModule[] = {
    reinterpret_cast<const void *>(&InstallQuitSignals), reinterpret_cast<const void *>(&RemoveQuitSignals),
    reinterpret_cast<const void *>(&QuitSignalFd),       reinterpret_cast<const void *>(&TakeQuitSignal),
    reinterpret_cast<const void *>(&ChooseScale),        reinterpret_cast<const void *>(&XftDpi),
    reinterpret_cast<const void *>(&ConvertIndices),     reinterpret_cast<const void *>(&AnsiToUtf8),
    reinterpret_cast<const void *>(&Utf8SequenceLength),
};

}  // namespace

const Backend *SdlBackend() {
    using Entry = const Backend *();
    auto *entry = reinterpret_cast<Entry *>(ModuleEntry(WUBRIX_SDL_MODULE, WUBRIX_SDL_ENTRY));
    return entry ? entry() : nullptr;
}

}  // namespace plat

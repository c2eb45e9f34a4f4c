// The SDL2 backend: the screen surface on a real desktop (X11 or Wayland).
// It is a module of its own (wubrix-sdl.so), so that SDL and the many
// libraries it links are loaded only when this backend is chosen.
#pragma once

#include "backend/backend.h"
#include "backend/module.h"

#define WUBRIX_SDL_MODULE "wubrix-sdl.so"
// The module's entry, by its name.
#define WUBRIX_SDL_ENTRY "WubrixSdlBackend"
WUBRIX_MODULE_EXPORT const plat::Backend *WubrixSdlBackend();

namespace plat {

// The backend, from its module; null, after a line on stderr, when the
// module cannot be loaded.
const Backend *SdlBackend();

}  // namespace plat

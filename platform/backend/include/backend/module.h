// The program's private modules (lib/wubrix/*.so): the code whose
// libraries only some runs need, loaded when first needed, so that a run
// that does not need them (the saver on an X display) starts without them.
// Each module exports its version and one entry; the program and its
// modules come from one build.
#pragma once

namespace plat {

// What each module exports besides its entry: the build it comes from
// (WUBRIX_BUILD_ID of build_id.h), which must be the program's. A module
// of other code is refused rather than called, whatever its version: one
// replaced by an upgrade while the program runs, or one of another build.
#define WUBRIX_MODULE_BUILD_SYMBOL "WubrixModuleBuild"
// How a module exports its version and its entry.
#define WUBRIX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

}  // namespace plat

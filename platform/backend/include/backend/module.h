// The program's private modules (lib/wubrix/*.so): the code whose
// libraries only some runs need, loaded when first needed, so that a run
// that does not need them (the saver on an X display) starts without them.
// Each module exports its version and one entry; the program and its
// modules come from one build.
#pragma once

namespace plat {

// What each module exports besides its entry: the version it was built
// as, which must be the program's (a module replaced by an upgrade while
// the program runs is refused rather than called).
#define WUBRIX_MODULE_VERSION_SYMBOL "WubrixModuleVersion"
// How a module exports its version and its entry.
#define WUBRIX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

}  // namespace plat

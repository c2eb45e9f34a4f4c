// A module for the loader's test: its entry answers 7, and it carries the
// build id it is given (the program's own, or another).
#include "backend/module.h"
#include "build_id.h"

WUBRIX_MODULE_EXPORT const char WubrixModuleBuild[] = TEST_MODULE_BUILD;
WUBRIX_MODULE_EXPORT int WubrixTestEntry();
WUBRIX_MODULE_EXPORT int WubrixTestEntry() { return 7; }

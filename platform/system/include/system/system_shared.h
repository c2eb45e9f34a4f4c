// What the system layer gives the layers above: the backend in use, the
// instance lock, the module instance, the profile folder and the modules.
#pragma once

#include <string>

#include "backend/backend.h"
#include "windows.h"

namespace plat {

// ---- System ------------------------------------------------------------
// The backend that Start chose (null: none), and the one in use.
void UseBackend(const Backend *backend);
const Backend *CurrentBackend();
// The instance lock: false when another copy of the program holds it.
// Kept across exec when asked (the guardian holds it then), and not taken
// by a saver that its guardian started.
bool TakeInstanceLock(bool keptAcrossExec = false);
void ReleaseInstanceLock();
HINSTANCE ModuleInstance();
// The folder of the program's files: $XDG_CONFIG_HOME/wubrix, or
// ~/.config/wubrix of $HOME or of the user's entry in the password file.
std::string ProfileFolder();
// Creates a folder and its missing parents, each mode 0700; false with errno
// set when it cannot be made or is not a folder.
bool MakeFolders(const std::string &folder);

// ---- Modules ----------------------------------------------------------------
// Loads the module file (a name such as "wubrix-sdl.so") from the
// program's library folder and returns its entry, or null when the module
// is missing, damaged or of another version, which it then says in one
// line on stderr. Loaded once; later calls return the same entry.
void *ModuleEntry(const char *file, const char *entry);
// The whole path of a file in the program's library folder (a module, or
// the guardian program beside them); empty when it is not there, which is
// said on stderr.
std::string LibraryFile(const char *file);

}  // namespace plat

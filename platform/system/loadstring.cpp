// LoadString: a text of the module's string table, as ANSI.
#include <string>

#include "system/buffer.h"
#include "system/resource.h"
#include "windows.h"

// The platform runs one module, so the instance names no other resources.
// Copies at most size - 1 characters and terminates them; a missing text
// leaves an empty buffer. Returns the number of characters copied.
int LoadString(HINSTANCE inst, UINT id, LPSTR buf, int size) {
    std::string text;
    if (!plat::res::FindString(id, &text)) text.clear();
    return plat::CopyToBuffer(text, buf, size);
}

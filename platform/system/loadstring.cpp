// LoadString: a text of the module's string table, as ANSI.
#include <cstring>
#include <string>

#include "resource.h"
#include "windows.h"

// The platform runs one module, so the instance names no other resources.
// Copies at most size - 1 characters and terminates them; a missing text
// leaves an empty buffer. Returns the number of characters copied.
int LoadString(HINSTANCE inst, UINT id, LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    std::string text;
    if (!plat::res::FindString(id, &text)) text.clear();
    size_t count = text.size() < static_cast<size_t>(size - 1) ? text.size() : size - 1;
    std::memcpy(buf, text.data(), count);
    buf[count] = '\0';
    return static_cast<int>(count);
}

// Dead keys and the Compose key: the key symbols typed, one after the
// other, turned into the character that a sequence of them makes, by the
// compose table of the user's locale (libxkbcommon's, read from the same
// files as the X input method's).
#pragma once

#include <cstdint>

namespace plat::x11 {

enum class Composed {
    Passed,     // not part of a sequence: the symbol types itself
    Consumed,   // begins or goes on with a sequence: it types nothing
    Finished,   // ends a sequence: *result is the symbol it makes
    Cancelled,  // a sequence the table does not have: the symbol and the sequence type nothing
};

// Feeds the symbol of a key press. The locale's table is read at the first
// dead key or Compose key, so that a run that meets none never reads it.
Composed ComposeKey(uint32_t sym, uint32_t *result);
// The locale whose table is read (by default the one that LC_ALL, LC_CTYPE
// and LANG name, as the C library would choose); forgets the table read.
void SetComposeLocale(const char *locale);

}  // namespace plat::x11

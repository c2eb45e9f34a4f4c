// Untrusted bytes (a resource's name, a path, an environment variable)
// made fit to quote in a message on stderr.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Control characters and DEL become C escapes (\n, \r, \t, \xHH) and a
// backslash becomes two, so that the bytes can neither end the message's
// line nor send the terminal a command, and an escape in them cannot pass
// for one of these; every other byte is kept, UTF-8 too.
std::string Printable(std::string_view bytes);
// The same for a C string; null gives "".
std::string Printable(const char *bytes);

}  // namespace plat

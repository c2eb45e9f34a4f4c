// Filling a caller's fixed-size buffer with a text, as every function of
// the interface that hands out a text does.
#pragma once

#include <string>

#include "windows.h"

namespace plat {

// Copies at most size - 1 bytes of text into buf and terminates them;
// returns the number copied. Writes nothing when buf is null or size is not
// positive.
int CopyToBuffer(const char *text, size_t length, LPSTR buf, int size);
inline int CopyToBuffer(const std::string &text, LPSTR buf, int size) {
    return CopyToBuffer(text.data(), text.size(), buf, size);
}

}  // namespace plat

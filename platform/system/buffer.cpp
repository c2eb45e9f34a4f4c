#include "system/buffer.h"

#include <cstring>

namespace plat {

int CopyToBuffer(const char *text, size_t length, LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    size_t count = length < (size_t)(size - 1) ? length : (size_t)(size - 1);
    std::memcpy(buf, text, count);
    buf[count] = 0;
    return (int)count;
}

}  // namespace plat

// Choosing the screen's scale from WUBRIX_SCALE or the desktop's DPI.
#include "backend/display_scale.h"

#include "backend/printable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// The largest scale at which the screen still holds the smallest layout.
int LargestScale(int width, int height) {
    return std::max(1, std::min(width / kMinScreenWidth, height / kMinScreenHeight));
}

}  // namespace

int XftDpi(const char *resources) {
    static const char kName[] = "Xft.dpi:";
    for (const char *line = resources; line && *line;) {
        const char *end = std::strchr(line, '\n');
        if (std::strncmp(line, kName, sizeof kName - 1) == 0) {
            const char *value = line + sizeof kName - 1;
            char *stop;
            errno = 0;
            double dpi = std::strtod(value, &stop);
            // Only blanks may follow the number on its line.
            while (*stop == ' ' || *stop == '\t') ++stop;
            bool whole = stop != value && (*stop == '\n' || *stop == '\0');
            return whole && errno == 0 && dpi >= 1 && dpi < 10000 ? int(std::lround(dpi)) : 0;
        }
        line = end ? end + 1 : nullptr;
    }
    return 0;
}

int ScaleForDpi(double dpi) {
    if (!(dpi > 0) || dpi > 100000) return 1;
    return std::max(1, int((dpi + 48) / 96));
}

int ChooseScale(const char *wubrixScale, double dpi, int width, int height, std::string *complaint) {
    complaint->clear();
    const int largest = LargestScale(width, height);
    if (wubrixScale && *wubrixScale) {
        char *end;
        errno = 0;
        long asked = std::strtol(wubrixScale, &end, 10);
        bool number = end != wubrixScale && *end == '\0' && errno == 0;
        if (number && asked >= 1 && asked <= largest) return int(asked);
        *complaint =
            "WUBRIX_SCALE=" + Printable(wubrixScale) +
            (number && asked > largest ? " is too large for a " + std::to_string(width) + "x" + std::to_string(height) +
                                             " screen (at most " + std::to_string(largest) + ")"
                                       : " is not a whole number from 1 up") +
            "; choosing the scale from the desktop";
    }
    return std::min(ScaleForDpi(dpi), largest);
}

}  // namespace plat

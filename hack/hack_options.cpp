// The command line of a saver host's hack, as hosts and users write it:
// each option with one dash or two.
#include "hack_options.h"

#include "backend/printable.h"

#include <X11/Xutil.h>  // XParseGeometry, which needs no display

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace hack {

namespace {

// A window id in decimal or 0x hex, as hosts write them.
bool ParseWindowId(const char *text, unsigned long *id) {
    if (!text || !*text) return false;
    char *end = nullptr;
    unsigned long value = std::strtoul(text, &end, 0);
    if (*end || value == 0) return false;
    *id = value;
    return true;
}

// A whole number from 0 to max, in decimal.
bool ParseCount(const char *text, unsigned long max, unsigned long *value) {
    if (!text || !std::isdigit(static_cast<unsigned char>(*text))) return false;
    char *end = nullptr;
    errno = 0;
    *value = std::strtoul(text, &end, 10);
    return !errno && !*end && *value <= max;
}

const char *Name(const char *arg) { return arg[0] == '-' && arg[1] == '-' ? arg + 1 : arg; }
bool Is(const char *arg, const char *option) { return std::strcmp(Name(arg), option) == 0; }

// -bass, -no-bass ...: the profile's key of a figure in lower case, or
// with no- before it; the figure's index, or -1.
int Figure(const char *arg, bool *shown) {
    if (arg[0] != '-') return -1;
    std::string name = Name(arg) + 1;
    *shown = name.compare(0, 3, "no-") != 0;
    if (!*shown) name.erase(0, 3);
    for (int sprite = 0; sprite < SPRITE_COUNT; sprite++) {
        std::string key = ShownKeys[sprite];
        for (char &c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (name == key) return sprite;
    }
    return -1;
}

// The pause between frames in the platform's ms from the µs of -delay, as
// hosts give it: the nearest, at least one.
unsigned DelayMs(unsigned long us) { return us < 1500 ? 1u : unsigned((us + 500) / 1000); }

}  // namespace

// -window-id wins over -root, -root over -window; -root draws into the
// host's window when the host names one (its virtual root), as hacks do.
// Without any of them the host's window is used, else a window of our own.
bool ParseHackOptions(int argc, char **argv, const char *hostEnv, HackOptions *out, std::string *error) {
    bool root = false, own = false, given = false;
    unsigned long id = 0, number = 0;
    bool shown = false;
    int sprite;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (Is(arg, "-help") || Is(arg, "-h") || Is(arg, "-version")) {
            out->request = Is(arg, "-version") ? Request::Version : Request::Help;
            return true;
        } else if (Is(arg, "-window-id")) {
            if (!ParseWindowId(value, &id))
                return *error = plat::Printable(arg) + " needs a window id (decimal or 0x hex)", false;
            given = true;
            ++i;
        } else if (Is(arg, "-root")) {
            root = true;
        } else if (Is(arg, "-window")) {
            own = true;
        } else if (Is(arg, "-display")) {
            if (!value || !*value) return *error = plat::Printable(arg) + " needs a display name", false;
            out->display = value;
            ++i;
        } else if (Is(arg, "-geometry")) {
            Geometry g;
            int x = 0, y = 0;
            unsigned width = g.width, height = g.height;
            g.mask = value ? XParseGeometry(value, &x, &y, &width, &height) : 0;
            if (!g.mask || ((g.mask & WidthValue) && !width) || ((g.mask & HeightValue) && !height))
                return *error = plat::Printable(arg) + " needs a geometry such as 640x480+10+10", false;
            g.x = x, g.y = y, g.width = width, g.height = height;
            out->geometry = g;
            ++i;
        } else if (Is(arg, "-fps")) {
            out->fps = true;
        } else if (Is(arg, "-delay")) {
            if (!ParseCount(value, 10000000, &number))
                return *error =
                           plat::Printable(arg) + " needs the pause between frames in microseconds (0 to 10000000)",
                       false;
            out->delayMs = DelayMs(number);
            ++i;
        } else if (Is(arg, "-speed")) {
            if (!ParseCount(value, 5, &number) || !(number == 1 || number == 3 || number == 5))
                return *error = plat::Printable(arg) + " needs 5 (fast), 3 (kinda fast) or 1 (not very fast at all)",
                       false;
            out->settings.Which |= GIVEN_SPEED;
            out->settings.Values.Speed = WORD(number);
            ++i;
        } else if ((sprite = Figure(arg, &shown)) >= 0) {
            out->settings.Which |= GIVEN_SHOWN(sprite);
            out->settings.Values.Shown[sprite] = shown ? 1 : 0;
        } else {
            *error = "unknown option " + plat::Printable(arg);
            return false;
        }
    }
    unsigned long hostId = 0;
    bool hostGiven = ParseWindowId(hostEnv, &hostId);
    HostWindow &w = out->window;
    if (given)
        w = {HostWindow::Given, id};
    else if (root)
        w = hostGiven ? HostWindow{HostWindow::Given, hostId} : HostWindow{HostWindow::Root, 0};
    else if (own)
        w = {HostWindow::Own, 0};
    else if (hostGiven)
        w = {HostWindow::Given, hostId};
    else
        w = {HostWindow::Own, 0};
    return true;
}

}  // namespace hack

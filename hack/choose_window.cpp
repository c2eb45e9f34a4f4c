// The command line of a saver host's hack: which window to draw into.
#include <cstdlib>
#include <cstring>

#include "backend/printable.h"
#include "host_window.h"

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

bool Is(const char *arg, const char *option) {
    // Both -option and --option, as hosts and users write either.
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    return std::strcmp(arg, option) == 0;
}

}  // namespace

// -window-id wins over -root, -root over -window; -root draws into the
// host's window when the host names one (its virtual root), as hacks do.
// Without any of them the host's window is used, else a window of our own.
// -help and -version are answered as soon as they come.
bool ChooseHostWindow(int argc, char **argv, const char *hostEnv, HostWindow *out, Request *request,
                      std::string *error) {
    bool root = false, own = false, given = false;
    unsigned long id = 0;
    *request = Request::Run;
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], "-help") || Is(argv[i], "-version")) {
            *request = Is(argv[i], "-help") ? Request::Help : Request::Version;
            return true;
        } else if (Is(argv[i], "-window-id")) {
            if (i + 1 >= argc || !ParseWindowId(argv[i + 1], &id)) {
                *error = plat::Printable(argv[i]) + " needs a window id (decimal or 0x hex)";
                return false;
            }
            given = true;
            ++i;
        } else if (Is(argv[i], "-root")) {
            root = true;
        } else if (Is(argv[i], "-window")) {
            own = true;
        } else {
            *error = "unknown option " + plat::Printable(argv[i]);
            return false;
        }
    }
    unsigned long hostId = 0;
    bool hostGiven = ParseWindowId(hostEnv, &hostId);
    if (given)
        *out = {HostWindow::Given, id};
    else if (root)
        *out = hostGiven ? HostWindow{HostWindow::Given, hostId} : HostWindow{HostWindow::Root, 0};
    else if (own)
        *out = {HostWindow::Own, 0};
    else if (hostGiven)
        *out = {HostWindow::Given, hostId};
    else
        *out = {HostWindow::Own, 0};
    return true;
}

}  // namespace hack

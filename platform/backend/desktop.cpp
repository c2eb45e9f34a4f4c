// The desktop chosen from the environment. Whether a compositor is there
// is asked by a connection to its socket, made and closed at once: the
// program links no Wayland library of its own (the SDL module does).
#include "backend/desktop.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/printable.h"

namespace plat {

namespace {

struct Named {
    const char *name;
    Desktop desktop;
};
const Named kDesktops[] = {{"x11", Desktop::X11}, {"wayland", Desktop::Wayland}};

bool Set(const char *value) { return value && *value; }

}  // namespace

Desktop ChooseDesktop(const char *asked, bool haveX11, bool (*waylandAnswers)(), std::string *complaint) {
    complaint->clear();
    if (Set(asked)) {
        for (const Named &n : kDesktops)
            if (std::strcmp(asked, n.name) == 0) return n.desktop;
        *complaint = "WUBRIX_BACKEND=" + Printable(asked) + " names no backend (x11, wayland); it is ignored";
    }
    if (waylandAnswers()) return Desktop::Wayland;
    return haveX11 ? Desktop::X11 : Desktop::None;
}

bool WaylandAnswers(const char *waylandDisplay, const char *runtimeDir) {
    if (!Set(waylandDisplay)) return false;
    std::string path = waylandDisplay;
    if (path[0] != '/') {
        if (!Set(runtimeDir)) return false;
        path = std::string(runtimeDir) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A compositor whose queue of connections is full is there all the same.
    const bool answers =
        connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 || errno == EAGAIN;
    close(fd);
    return answers;
}

Desktop ChosenDesktop() {
    static const Desktop chosen = [] {
        std::string complaint;
        const Desktop d = ChooseDesktop(
            std::getenv("WUBRIX_BACKEND"), Set(std::getenv("DISPLAY")),
            [] { return WaylandAnswers(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")); }, &complaint);
        if (!complaint.empty()) std::fprintf(stderr, "wubrix: %s\n", complaint.c_str());
        return d;
    }();
    return chosen;
}

}  // namespace plat

// The display: opened on first need, with the screen surface of its size,
// and closed when the platform ends; its beep.
#include <cerrno>  // program_invocation_short_name
#include <cstdio>

#include "drawing/drawing_shared.h"

namespace plat {

namespace {
bool g_displayTried, g_displayOpen;
int g_width, g_height;
}  // namespace

bool DisplayReady() {
    if (g_displayTried) return g_displayOpen;
    g_displayTried = true;
    const Backend *backend = CurrentBackend();
    if (!backend) return false;
    char err[256] = "";
    if (!backend->open(&g_width, &g_height, err, sizeof err)) {
        // The backend's reason is the whole message: the hack's is about
        // its host's window, the desktop backend's about the display.
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, err[0] ? err : "cannot open the display");
        return false;
    }
    g_displayOpen = InitScreen(g_width, g_height);
    return g_displayOpen;
}

int ScreenWidth() { return g_displayOpen ? g_width : 0; }
int ScreenHeight() { return g_displayOpen ? g_height : 0; }

bool DisplayOpen() { return g_displayOpen; }

void CloseDisplay() {
    if (g_displayOpen) {
        CurrentBackend()->grabInput(false);
        CurrentBackend()->setPointerVisible(true);
        CurrentBackend()->close();
    }
    g_displayOpen = g_displayTried = false;
}

}  // namespace plat

void MessageBeep(UINT) {
    if (plat::DisplayReady()) plat::CurrentBackend()->beep();
}

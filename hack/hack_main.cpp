// wubrix-hack: the band alone, drawn into the window that a saver host
// gives (XScreenSaver, xsecurelock), by the saver's own window procedure
// and settings. The host handles input and the password; the hack only
// animates, starts again at a new size when the window changes size, and
// ends when the host sends SIGTERM or its window goes away.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host_window.h"
#include "platform.h"
#include "shell/shell.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace {

const char kUsage[] =
    "usage: wubrix-hack [--window-id ID | --root | --window]\n"
    "  --window-id ID  draw into the X window ID (decimal or 0x hex)\n"
    "  --root          draw into $XSCREENSAVER_WINDOW, or the root window\n"
    "  --window        draw into a window of its own\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "Each option may be written with one dash too. Without an option:\n"
    "$XSCREENSAVER_WINDOW, or a window of its own. The figures and the\n"
    "speed are set with \"wubrix /c\".\n";

int PrintAndEnd(const char *text) {
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// One run at the window's present size: the saver's own run mode, its
// window over the whole of the host's window. No input reaches it (the
// backend reads none), so it never tries to end and never asks for the
// password; the run ends when the backend reports the end of the window
// or a new size (a quit signal ends the process there). False when
// nothing could be shown.
bool RunBand(const plat::Backend *backend) {
    // A host may run a copy per screen: no other copy is looked for.
    HINSTANCE instance = plat::Start(backend, wubrix_res, wubrix_res_size, nullptr);
    char runSwitch[] = "/s";
    SaverMain(instance, 0, runSwitch, SW_SHOWNORMAL);
    bool shown = MainSaverWindow != 0;
    plat::End();
    return shown;
}

}  // namespace

int main(int argc, char **argv) {
    hack::HostWindow window;
    hack::Request request;
    std::string error;
    if (!hack::ChooseHostWindow(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), &window, &request, &error)) {
        std::fprintf(stderr, "wubrix-hack: %s\n%s", error.c_str(), kUsage);
        return 1;
    }
    if (request == hack::Request::Help) return PrintAndEnd(kUsage);
    if (request == hack::Request::Version) return PrintAndEnd("wubrix-hack " WUBRIX_VERSION "\n");
    const plat::Backend *backend = hack::HostBackend(window);
    bool shown;
    do shown = RunBand(backend);
    while (shown && hack::HostResized());
    hack::CloseHost();
    return shown ? 0 : 1;
}

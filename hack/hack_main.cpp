// wubrix-hack: the band alone, drawn into the window that a saver host
// gives (XScreenSaver, xsecurelock, mate-screensaver), by the saver's own
// window procedure and settings, of which the command line may give some
// for the run. The host handles input and the password; the hack only
// animates, starts again at a new size when the window changes size, and
// ends when the host sends SIGTERM or its window goes away.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host_window.h"
#include "platform.h"
#include "settings/settings.h"
#include "shell/shell.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace {

const char kUsage[] =
    "usage: wubrix-hack [--window-id ID | --root | --window] [options]\n"
    "  --window-id ID   draw into the X window ID (decimal or 0x hex)\n"
    "  --root           draw into $XSCREENSAVER_WINDOW, or the root window\n"
    "  --window         draw into a window of its own (q or Escape ends it)\n"
    "  --geometry GEOM  its own window's size and place (640x480+10+10)\n"
    "  --display NAME   the X display, instead of $DISPLAY\n"
    "  --speed N        5 (fast), 3 (kinda fast) or 1 (not very fast at all)\n"
    "  --bass, --drums, --wubrix, --guitar, --keyboard, --names\n"
    "                   show that figure; --no-bass ... hides it\n"
    "  --delay US       the pause between frames, in microseconds (55000)\n"
    "  --fps            draw the frame rate and the load\n"
    "  --help, -h       this text\n"
    "  --version        the version\n"
    "Each option may be written with one dash too. Without a window option:\n"
    "$XSCREENSAVER_WINDOW, or a window of its own. The speed and the figures\n"
    "not given here are those set with \"wubrix /c\", which are not changed.\n";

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
    plat::GiveBackStartPages();  // what the start read, before the first frame
    char runSwitch[] = "/s";
    SaverMain(instance, 0, runSwitch, SW_SHOWNORMAL);
    bool shown = MainSaverWindow != 0;
    plat::End();
    return shown;
}

}  // namespace

int main(int argc, char **argv) {
    hack::HackOptions options;
    std::string error;
    if (!hack::ParseHackOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), &options, &error)) {
        std::fprintf(stderr, "wubrix-hack: %s\n%s", error.c_str(), kUsage);
        return 1;
    }
    if (options.request == hack::Request::Help) return PrintAndEnd(kUsage);
    if (options.request == hack::Request::Version) return PrintAndEnd("wubrix-hack " WUBRIX_VERSION "\n");
    GivenSettings = options.settings;
    if (options.delayMs) plat::SetClockTick(options.delayMs);
    // The band runs as long as its host's saver: what the loading read
    // once is given back.
    plat::GiveBackStartPages();
    const plat::Backend *backend = hack::HostBackend(options);
    bool shown;
    do shown = RunBand(backend);
    while (shown && hack::HostResized());
    hack::CloseHost();
    return shown ? 0 : 1;
}

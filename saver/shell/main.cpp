// The process entry: the run time's part. Joins the arguments into the
// command line that follows the program's name, starts the platform and
// hands over to SaverMain, whose result is the exit code. Only run mode
// looks for another copy and counts as one (an open settings dialog does
// not keep the saver from locking), and only it keeps its memory private.
// The platform chooses the backend for what the program shows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform.h"
#include "resources/ids.h"
#include "shell/shell.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace {

const char kUsage[] =
    "usage: wubrix [/s | /c | anything else]\n"
    "  /s, -s, s     run the saver: the screen black, the band bouncing about,\n"
    "                until a key, a mouse button or a pointer movement\n"
    "  /c, -c, c     the settings dialog (figures, speed, password)\n"
    "  anything else, or nothing: the settings dialog too\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "The switches are compared whole and in any letter case. The settings\n"
    "are kept in $XDG_CONFIG_HOME/wubrix/control.ini.\n";

// --help and --version, as Linux programs answer them, when either is the
// whole command line; any other command line keeps the saver's meaning.
// True when answered, with the exit code in *code.
bool AnswerInfoOption(int argc, char **argv, int *code) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0)
        std::fputs(kUsage, stdout);
    else if (std::strcmp(argv[1], "--version") == 0)
        std::puts("wubrix " WUBRIX_VERSION);
    else
        return false;
    *code = std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    int code;
    if (AnswerInfoOption(argc, argv, &code)) return code;
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    bool runMode = IsRunCommandLine(commandLine.c_str());
    if (runMode) plat::KeepMemoryPrivate();
    if (runMode) plat::GuardRunMode(argv);
    // Run mode runs for hours: what the loading read once is given back,
    // and then what the start read, before the first frame.
    if (runMode) plat::GiveBackStartPages();
    HINSTANCE previous = 0;
    const plat::Backend *backend = plat::ChooseBackend(runMode ? plat::Showing::Cover : plat::Showing::Windows);
    HINSTANCE instance = plat::Start(backend, wubrix_res, wubrix_res_size, runMode ? &previous : nullptr);
    // The saver shows no text until a key brings up the password prompt,
    // which must come at once: its fonts are made meanwhile, by a child
    // process, so that the saver neither waits for them then nor holds the
    // rasteriser's libraries.
    if (runMode && !previous) plat::PrefetchDialogFonts(MAKEINTRESOURCE(DLG_GETPASSWORD));
    InstallLockPolicy();
    plat::SetProgramIcon(LoadIcon(instance, "WUBRIX"));
    if (runMode) plat::GiveBackStartPages();
    int result = SaverMain(instance, previous, &commandLine[0], SW_SHOWNORMAL);
    // Another copy running locks the screen; without it, no window is no lock.
    if (runMode && !previous && !MainSaverWindow) result = SaverNotShown();
    plat::End();
    return result;
}

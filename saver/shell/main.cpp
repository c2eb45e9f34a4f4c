// The process entry: the run time's part. Joins the arguments into the
// command line that follows the program's name, starts the platform and
// hands over to SaverMain, whose result is the exit code. Run mode on an X
// display has a backend of its own, which covers the screen at once.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform.h"
#include "sdl/sdl_backend.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "x11/x11_backend.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

int main(int argc, char **argv) {
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    HINSTANCE previous = 0;
    const plat::Backend *backend = IsRunCommand(commandLine.c_str()) ? plat::X11CoverBackend() : nullptr;
    HINSTANCE instance = plat::Start(backend ? backend : plat::SdlBackend(), wubrix_res, wubrix_res_size, &previous);
    // A protected saver that cannot hold the input is no lock.
    plat::SetLockQuery([] { return SaverSettings.PWProtected != 0; });
    int result = SaverMain(instance, previous, &commandLine[0], SW_SHOWNORMAL);
    plat::End();
    return result;
}

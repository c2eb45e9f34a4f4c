// The process entry: the run time's part. Joins the arguments into the
// command line that follows the program's name, starts the platform and
// hands over to SaverMain, whose result is the exit code. Only run mode
// looks for another copy and counts as one (an open settings dialog does
// not keep the saver from locking), and only it keeps its memory private.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform.h"
#include "sdl/sdl_backend.h"
#include "shell/shell.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

int main(int argc, char **argv) {
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    bool runMode = IsRunCommandLine(commandLine.c_str());
    if (runMode)
        plat::KeepMemoryPrivate();
    HINSTANCE previous = 0;
    HINSTANCE instance =
        plat::Start(plat::SdlBackend(), wubrix_res, wubrix_res_size, runMode ? &previous : nullptr);
    int result = SaverMain(instance, previous, &commandLine[0], SW_SHOWNORMAL);
    plat::End();
    return result;
}

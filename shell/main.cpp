// The process entry: the run time's part. Joins the arguments into the
// command line that follows the program's name, starts the platform and
// hands over to SaverMain, whose result is the exit code.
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
    HINSTANCE previous = 0;
    HINSTANCE instance = plat::Start(plat::SdlBackend(), wubrix_res, wubrix_res_size, &previous);
    // The desktop shows the program's icon for each of its windows.
    uint32_t icon[32 * 32];
    if (plat::IconArgb32(LoadIcon(instance, "WUBRIX"), icon))
        plat::SdlSetIcon(icon);
    int result = SaverMain(instance, previous, &commandLine[0], SW_SHOWNORMAL);
    plat::End();
    return result;
}

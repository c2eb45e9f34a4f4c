// How fast the animation runs on the headless backend at 1920 x 1080: the
// saver runs with every figure shown for a number of ticks of virtual time,
// and the wall time they took gives ticks per second, along with what each
// tick pushed to the screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "headless/headless.h"
#include "platform.h"
#include "shell/shell.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace hl = plat::headless;

int main(int argc, char **argv) {
    long ticks = argc > 1 ? std::atol(argv[1]) : 200000;
    char folder[] = "/tmp/wubrix-bench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("XDG_CONFIG_HOME", folder, 1);

    hl::Config config;
    config.width = 1920;
    config.height = 1080;
    config.wallSeconds = 12345;
    hl::Configure(config);
    HINSTANCE previous;
    HINSTANCE instance = plat::Start(hl::Get(), wubrix_res, wubrix_res_size, &previous);

    // Start measuring after the first frame, when the screen has been erased.
    // The run is timed in ten slices too: on a shared machine the fastest
    // and the median slice say more than the whole.
    constexpr int kSlices = 10;
    std::vector<std::chrono::steady_clock::time_point> marks;
    long pixelsPushed = 0;
    const uint32_t first = config.startMs + 100;
    hl::At(first, [&] {
        hl::TakePresented();
        marks.push_back(std::chrono::steady_clock::now());
    });
    for (int i = 1; i <= kSlices; ++i)
        hl::At(first + (uint32_t)(ticks * i / kSlices * 55), [&, i] {
            marks.push_back(std::chrono::steady_clock::now());
            for (const plat::Rect &r : hl::TakePresented()) pixelsPushed += (long)r.width() * r.height();
            if (i == kSlices) hl::Key(VK_ESCAPE);
        });
    char commandLine[] = "/s";
    SaverMain(instance, 0, commandLine, SW_SHOWNORMAL);
    plat::End();
    if (marks.size() != kSlices + 1) return 1;
    double seconds = std::chrono::duration<double>(marks.back() - marks.front()).count();
    std::vector<double> rates;
    for (int i = 0; i < kSlices; ++i) {
        long n = ticks * (i + 1) / kSlices - ticks * i / kSlices;
        rates.push_back(n / std::chrono::duration<double>(marks[i + 1] - marks[i]).count());
    }
    std::sort(rates.begin(), rates.end());
    std::string cleanup = std::string("rm -rf ") + folder;
    if (std::system(cleanup.c_str()) != 0) return 1;

    std::printf("headless 1920x1080: %ld ticks in %.3f s = %.0f ticks/s (%.2f us a tick)\n", ticks, seconds,
                ticks / seconds, seconds * 1e6 / ticks);
    std::printf("tenths of the run: fastest %.0f, median %.0f, slowest %.0f ticks/s\n", rates.back(),
                (rates[kSlices / 2 - 1] + rates[kSlices / 2]) / 2, rates.front());
    std::printf("pixels presented per tick: %.0f (two rectangles of at most 110 x 57 = 6270 each)\n",
                (double)pixelsPushed / ticks);
    return 0;
}

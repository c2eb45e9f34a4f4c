// Soak: the saver run headless for a million timer ticks (or the count
// given as the first argument), once with every figure shown and once with
// each figure alone. Prints, at the first tick and at the last, the memory
// the process holds (resident set) and the counts of live GDI objects
// (device contexts, bitmaps, brushes, ...), windows, procedure instances
// and timers, and the wall time a tick took. Figures to read, not a test.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "headless/headless.h"
#include "platform.h"
#include "shell/shell.h"
#include "testing.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace hl = plat::headless;

namespace {

const char *const kFigures[] = {"Bass", "Drums", "Wubrix", "Guitar", "Keyboard", "Names"};
constexpr uint32_t kStartMs = 1000, kTickMs = 55;

struct Figures {
    long rssKb;
    int gdi, windows, instances, timers;
};

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Figures Take() {
    return {ResidentKb(), plat::test::LiveGdiObjects(), plat::test::LiveWindows(), plat::test::LiveProcInstances(),
            plat::test::LiveTimers()};
}

void Print(const char *when, const Figures &f) {
    std::printf("  %-6s RSS %7ld KB   GDI objects %3d   windows %2d   procedure instances %d   timers %d\n", when,
                f.rssKb, f.gdi, f.windows, f.instances, f.timers);
}

// control.ini with the given figure alone shown (-1: all of them).
void WriteSettings(const std::string &folder, int alone) {
    std::ofstream ini(folder + "/wubrix/control.ini");
    ini << "[ScreenSaver.Wubrix]\nPWProtected=0\nSpeed=5\n";
    for (int i = 0; i < 6; ++i) ini << kFigures[i] << "=" << (alone < 0 || alone == i ? 1 : 0) << "\n";
}

void Soak(const std::string &folder, int alone, long ticks) {
    WriteSettings(folder, alone);
    hl::Config config;
    config.width = 1024;
    config.height = 768;
    config.startMs = kStartMs;
    hl::Configure(config);
    HINSTANCE previous;
    HINSTANCE inst = plat::Start(hl::Get(), wubrix_res, wubrix_res_size, &previous);

    Figures first{}, last{};
    std::chrono::steady_clock::time_point started, ended;
    hl::At(kStartMs + kTickMs + 5, [&] {
        first = Take();
        started = std::chrono::steady_clock::now();
    });
    // The headless screen keeps every presented rectangle until asked:
    // taken now and then, so that the list is not counted as the saver's.
    std::function<void()> drain = [&drain] {
        hl::TakePresented();
        hl::After(1000 * kTickMs, drain);
    };
    hl::At(kStartMs + 1000 * kTickMs + 7, drain);
    hl::At(kStartMs + uint32_t(ticks) * kTickMs + 5, [&] {
        ended = std::chrono::steady_clock::now();
        last = Take();
        PostMessage(MainSaverWindow, WM_CLOSE, 0, 0);
    });
    char line[] = "/s";
    int code = SaverMain(inst, previous, line, SW_SHOWNORMAL);
    plat::End();

    double us = std::chrono::duration<double, std::micro>(ended - started).count() / double(ticks - 1);
    std::printf("%s shown, %ld ticks (exit code %d, %.1f us a tick):\n", alone < 0 ? "every figure" : kFigures[alone],
                ticks, code, us);
    Print("first", first);
    Print("last", last);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    long ticks = argc > 1 ? std::atol(argv[1]) : 1000000;
    if (ticks < 2) ticks = 2;
    char tmpl[] = "/tmp/wubrix-soak.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    std::string folder = tmpl;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::filesystem::create_directories(folder + "/wubrix");
    for (int alone = -1; alone < 6; ++alone) Soak(folder, alone, ticks);
    std::filesystem::remove_all(folder);
    return 0;
}

// How long a read and a write of the profile take on files of the largest
// size read (1 MiB) in shapes that hand-edited or damaged files have: many
// empty lines, many short lines without '=', one long line, many sections,
// many keys. Each time is the mean of a few runs, in milliseconds; a parse
// that looked past the end of each line would take seconds on the first.
// Beside them, the peak memory of a process that reads the file once, as
// the saver does at start (its own few MB included), and what the read
// added to it: memory that grew with the lines would show there.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "windows.h"

namespace {

double MeanMs(int runs, void (*run)()) {
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) run();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    return took.count() / runs;
}

void Read() { GetPrivateProfileInt("ScreenSaver.Wubrix", "Speed", 3, "control.ini"); }
void Write() { WritePrivateProfileString("ScreenSaver.Wubrix", "Speed", "5", "control.ini"); }

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A child's peak memory after one read, and what the read added, in KB.
void ReadMemory(long *peak, long *added) {
    int fds[2];
    *peak = *added = -1;
    if (pipe(fds) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
        long figures[2] = {PeakKb(), 0};
        Read();
        figures[1] = PeakKb();
        _exit(write(fds[1], figures, sizeof figures) == sizeof figures ? 0 : 1);
    }
    close(fds[1]);
    long figures[2];
    if (pid > 0 && read(fds[0], figures, sizeof figures) == sizeof figures) {
        *peak = figures[1];
        *added = figures[1] - figures[0];
    }
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char **argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    char folder[] = "/tmp/wubrix-bench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("XDG_CONFIG_HOME", folder, 1);
    std::string ini = std::string(folder) + "/wubrix/control.ini";

    const size_t kSize = (1 << 20) - 64;
    struct Shape {
        const char *name;
        std::string line;  // repeated to fill the file
    } shapes[] = {
        {"empty lines", "\n"},       {"lines without '='", "x\n"}, {"one long line", std::string(kSize, 'x')},
        {"sections", "[Section]\n"}, {"keys", "Key=value\n"},
    };
    std::printf("%-20s %10s %10s %14s %14s\n", "1 MiB of", "read ms", "write ms", "read peak MB", "read added MB");
    for (const Shape &s : shapes) {
        std::string text;
        while (text.size() + s.line.size() <= kSize) text += s.line;
        text += "[ScreenSaver.Wubrix]\nSpeed=3\n";
        WritePrivateProfileString("S", "k", "v", "control.ini");  // makes the folder
        std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
        long peak, added;
        ReadMemory(&peak, &added);
        double read = MeanMs(runs, Read);
        double write = MeanMs(runs, Write);
        std::printf("%-20s %10.1f %10.1f %14.1f %14.1f\n", s.name, read, write, peak / 1024.0, added / 1024.0);
    }
    std::string command = "rm -rf '" + std::string(folder) + "'";
    return std::system(command.c_str());
}

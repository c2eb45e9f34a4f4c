// shots: the README's pictures, drawn by the program's own code on the
// headless backend, so that they show what the code shows: the running
// saver as an animated GIF (docs/saver.gif) and the settings dialog as a
// PNG (docs/settings.png). Both start from the default settings and a
// fixed clock, so the same code always gives the same pictures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "picture.h"
#include "platform.h"
#include "shell/shell.h"

extern const uint8_t wubrix_res[];
extern const size_t wubrix_res_size;

namespace {

namespace headless = plat::headless;

constexpr uint32_t kTickMs = 55;     // the platform's timer pace
constexpr int kSaverFrames = 200;    // about 11 seconds of the saver
constexpr long kWallSeconds = 1994;  // the clock that seeds the saver's random frames

Picture TakePictureOf(int left, int top, int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.reserve(size_t(width) * height);
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) p.pixels.push_back(headless::Pixel(x, y));
    return p;
}

// Runs the program with the command line on a headless screen of the given
// size; the actions are scheduled before it starts.
void RunProgram(int width, int height, const char *commandLine, const std::function<void(uint32_t start)> &schedule) {
    headless::Config config;
    config.width = width;
    config.height = height;
    config.wallSeconds = kWallSeconds;
    headless::Configure(config);
    HINSTANCE previous = 0;
    HINSTANCE instance = plat::Start(headless::Get(), wubrix_res, wubrix_res_size, &previous);
    schedule(headless::Now());
    std::vector<char> line(commandLine, commandLine + std::strlen(commandLine) + 1);
    SaverMain(instance, previous, line.data(), SW_SHOWNORMAL);
    plat::End();
}

// The saver, a picture after each tick (half-way to the next), until it
// is closed.
bool ShootSaver(const std::string &path) {
    std::vector<Picture> frames;
    RunProgram(400, 300, "/s", [&](uint32_t start) {
        for (int i = 1; i <= kSaverFrames; ++i)
            headless::At(start + i * kTickMs + kTickMs / 2,
                         [&] { frames.push_back(TakePictureOf(0, 0, headless::Width(), headless::Height())); });
        headless::At(start + (kSaverFrames + 1) * kTickMs, [] { PostMessage(MainSaverWindow, WM_CLOSE, 0, 0); });
    });
    return int(frames.size()) == kSaverFrames && WriteGif(path, frames, kTickMs);
}

// The settings dialog as it opens, cut out at its window's frame.
bool ShootSettings(const std::string &path) {
    Picture picture;
    RunProgram(640, 480, "/c", [&](uint32_t start) {
        headless::At(start + 1000, [&] {
            HWND dialog = GetActiveWindow();
            RECT r;
            if (!dialog) return;
            GetWindowRect(dialog, &r);
            picture = TakePictureOf(r.left, r.top, r.right - r.left, r.bottom - r.top);
            PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    });
    return picture.width > 0 && WritePng(path, picture);
}

}  // namespace

int main(int argc, char **argv) {
    std::string out = argc > 1 ? argv[1] : "docs";
    // A settings folder of its own: the pictures show the defaults, not the
    // settings of whoever makes them.
    char folder[] = "/tmp/wubrix-shots.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("XDG_CONFIG_HOME", folder, 1);
    bool saver = ShootSaver(out + "/saver.gif");
    bool settings = ShootSettings(out + "/settings.png");
    std::filesystem::remove_all(folder);
    if (!saver) std::fprintf(stderr, "shots: could not make %s/saver.gif\n", out.c_str());
    if (!settings) std::fprintf(stderr, "shots: could not make %s/settings.png\n", out.c_str());
    return saver && settings ? 0 : 1;
}

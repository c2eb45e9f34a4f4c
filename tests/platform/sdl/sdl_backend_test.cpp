// The SDL backend on an Xvfb of its own, driven with xdotool and read back
// with screenshots: windows, presented rectangles, input translation,
// pointer, deadlines and the quit signals.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "sdl/sdl_backend.h"
#include "windows.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && "
                   "command -v import >/dev/null") != 0)
            GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
        for (int attempt = 0; attempt < 8 && display.empty(); ++attempt) StartServer();
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (scale)
            setenv("WUBRIX_SCALE", scale, 1);
        else
            unsetenv("WUBRIX_SCALE");

        be = plat::SdlBackend();
        char err[256] = {};
        ASSERT_TRUE(be->open(&width, &height, err, sizeof err)) << err;
        opened = true;
        pixels.assign(size_t(width) * height, 0);
    }
    void TearDown() override {
        if (opened) be->close();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    // Starts Xvfb on a display number of its own, far above those that
    // people and scripts use; the server reports on the pipe once it is
    // ready, or closes it when the number is taken.
    void StartServer() {
        std::string number = std::to_string(1000 + (getpid() * 7 + rand()) % 30000);
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server left behind by a killed test
            if (!freopen("/dev/null", "w", stderr)) _exit(127);
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(kWidth * scaled) + "x" + std::to_string(kHeight * scaled) + "x24";
            execlp("Xvfb", "Xvfb", (":" + number).c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The server writes the number and the newline separately, and dies
        // when the pipe is closed between the two: read up to the newline.
        std::string reported;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') reported += c;
        close(fds[0]);
        if (c == '\n' && !reported.empty()) {
            display = ":" + reported;
            return;
        }
        waitpid(server, nullptr, 0);
        server = -1;
    }

    void Run(const std::string &command) { ASSERT_EQ(0, system(command.c_str())) << command; }
    // Waits up to 3 s for an event that pred accepts (or finds it among those
    // seen already), passing over the others.
    bool WaitFor(const std::function<bool(const plat::InputEvent &)> &pred, plat::InputEvent *found = nullptr) {
        for (const plat::InputEvent &e : seen)
            if (pred(e)) {
                if (found) *found = e;
                return true;
            }
        uint32_t deadline = be->now() + 3000;
        plat::InputEvent ev;
        while (be->waitEvent(&ev, &deadline)) {
            seen.push_back(ev);
            if (pred(ev)) {
                if (found) *found = ev;
                return true;
            }
        }
        return false;
    }
    // The key events up to the release of Escape, a line each: "down" or
    // "up", the virtual key, the text and the modifiers.
    std::vector<std::string> KeysUpToEscape() {
        std::vector<std::string> keys;
        WaitFor([&](const plat::InputEvent &e) {
            if (e.kind == plat::InputEvent::KeyDown || e.kind == plat::InputEvent::KeyUp) {
                char line[64];
                snprintf(line, sizeof line, "%s %02X '%s' %u", e.kind == plat::InputEvent::KeyDown ? "down" : "up",
                         e.vk, e.text, e.mods);
                keys.push_back(line);
            }
            return e.kind == plat::InputEvent::KeyUp && e.vk == VK_ESCAPE;
        });
        return keys;
    }
    // Handles what the desktop sends for a while (exposes among them).
    void Settle(uint32_t ms = 300) {
        plat::InputEvent ev;
        uint32_t deadline = be->now() + ms;
        while (be->waitEvent(&ev, &deadline)) seen.push_back(ev);
    }
    // The colour of a pixel of the X screen, 0xRRGGBB.
    uint32_t ScreenPixel(int x, int y) {
        std::string cmd = "import -display " + display + " -window root -crop 1x1+" + std::to_string(x) + "+" +
                          std::to_string(y) + " -depth 8 rgb:-";
        FILE *p = popen(cmd.c_str(), "r");
        unsigned char rgb[3] = {};
        size_t n = p ? fread(rgb, 1, 3, p) : 0;
        if (p) pclose(p);
        EXPECT_EQ(3u, n) << cmd;
        return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    // Fills the surface with the palette index of the colour (0xRRGGBB), the
    // colours taking indices as they come.
    void Fill(plat::Rect r, uint32_t color) {
        uint8_t index = 0;
        while (index < colours && palette[index] != color) ++index;
        if (index == colours) palette[colours++] = color;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels[size_t(y) * width + x] = index;
    }
    void Present(const std::vector<plat::Rect> &rects) {
        be->present(pixels.data(), width, palette, rects.data(), int(rects.size()));
    }
    std::string Output(const std::string &command) {
        std::string out;
        FILE *p = popen(command.c_str(), "r");
        char buf[256];
        while (p && fgets(buf, sizeof buf, p)) out += buf;
        if (p) pclose(p);
        return out;
    }
    // The top-level windows of this program on the X screen (by their
    // class, which SDL takes from the program's name): other clients, such
    // as a session bus that libdbus started, may have windows there too.
    int OwnTopLevels() {
        std::string children = Output("xwininfo -root -children");
        int count = 0;
        for (size_t at = children.find("(\"sdl_backend_test\" "); at != std::string::npos;
             at = children.find("(\"sdl_backend_test\" ", at + 1))
            ++count;
        return count;
    }

    // WUBRIX_SCALE (unset when null), and the X screen that many times
    // kWidth x kHeight.
    const char *scale = nullptr;
    int scaled = 1;
    pid_t server = -1;
    std::string display;
    const plat::Backend *be = nullptr;
    bool opened = false;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint32_t palette[256] = {};
    uint8_t colours = 1;  // index 0 is black
    std::vector<plat::InputEvent> seen;
};

TEST_F(SdlBackendTest, FullScreenShowsOnlyThePresentedRectangles) {
    EXPECT_EQ(kWidth, width);
    EXPECT_EQ(kHeight, height);
    be->showWindow({5, {0, 0, width, height}, "Wubrix", true});
    // A top-level shown over the full screen gets no desktop window.
    be->showWindow({6, {100, 100, 300, 200}, "Password", false});
    Settle();
    EXPECT_EQ(1, OwnTopLevels()) << Output("xwininfo -root -children");

    Fill({0, 0, width, height}, 0x000000);
    Fill({100, 100, 200, 150}, 0xFF0000);
    Present({{0, 0, width, height}});
    Settle();
    // Changed in the surface but not presented: must not show.
    Fill({300, 300, 400, 400}, 0x00FF00);
    Fill({500, 400, 520, 420}, 0x0000FF);
    Present({{500, 400, 520, 420}});
    Settle(100);
    EXPECT_EQ(0xFF0000u, ScreenPixel(150, 120));
    EXPECT_EQ(0x000000u, ScreenPixel(50, 50));
    EXPECT_EQ(0x000000u, ScreenPixel(350, 350));
    EXPECT_EQ(0x0000FFu, ScreenPixel(510, 410));
}

TEST_F(SdlBackendTest, KeysAndPointerArriveInScreenCoordinates) {
    be->showWindow({5, {0, 0, width, height}, "Wubrix", true});
    Settle();
    seen.clear();
    Run("xdotool mousemove 321 234");
    plat::InputEvent ev;
    ASSERT_TRUE(WaitFor(
        [](const plat::InputEvent &e) { return e.kind == plat::InputEvent::MouseMove && e.x == 321 && e.y == 234; },
        &ev));
    EXPECT_EQ(5, ev.window);
    int x = 0, y = 0;
    be->getPointer(&x, &y);
    EXPECT_EQ(321, x);
    EXPECT_EQ(234, y);

    seen.clear();
    Run("xdotool click 3");
    ASSERT_TRUE(WaitFor([](const plat::InputEvent &e) { return e.kind == plat::InputEvent::ButtonDown; }, &ev));
    EXPECT_EQ(3, ev.button);
    EXPECT_EQ(321, ev.x);
    EXPECT_EQ(234, ev.y);

    // The focus follows the pointer on a bare X server.
    seen.clear();
    Run("xdotool key a key shift+b key F5 key Escape");
    std::vector<std::string> keys = KeysUpToEscape();
    std::vector<std::string> expected = {
        "down 41 'a' 0", "up 41 '' 0", "down 10 '' 1", "down 42 'B' 1",
        "up 10 '' 0",    "up 42 '' 0",  // xdotool lets go of Shift first
        "down 74 '' 0",  "up 74 '' 0", "down 1B '' 0", "up 1B '' 0",
    };
    EXPECT_EQ(expected, keys);

    be->setPointer(-40, 5000);
    Settle(100);
    be->getPointer(&x, &y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(height - 1, y);
}

// Characters bound to the low free keycodes (keys of Japanese and Korean
// keyboards, to which SDL gives names of its own: 93 is its Mode key) come
// as the character alone, with no key down or up; one of them held with
// Shift types the capital. The key state stays as it was: no Alt is held.
TEST_F(SdlBackendTest, CharactersOnTheLowFreeKeycodesComeAsTextAlone) {
    be->showWindow({5, {0, 0, width, height}, "Wubrix", true});
    Settle();
    Run("xmodmap -display " + display +
        " -e 'keycode 93 = ccedilla Ccedilla' -e 'keycode 97 = agrave Agrave' -e 'keycode 103 = eacute Eacute'");
    Settle(100);
    seen.clear();
    Run("xdotool key ccedilla agrave eacute Ccedilla Escape");
    std::vector<std::string> keys = KeysUpToEscape();
    std::vector<std::string> expected = {
        "down 00 '\xC3\xA7' 0", "down 00 '\xC3\xA0' 0", "down 00 '\xC3\xA9' 0", "down 10 '' 1",
        "down 00 '\xC3\x87' 1", "up 10 '' 0",           "down 1B '' 0",         "up 1B '' 0",
    };
    EXPECT_EQ(expected, keys);
}

TEST_F(SdlBackendTest, TopLevelsGetWindowsOfTheirOwnAtTheirClientRect) {
    be->showWindow({7, {50, 60, 250, 160}, "Dialog \xE9t\xE9", false});  // ANSI title
    Settle();
    std::string id = Output("xdotool search --name 'Dialog' | head -1");
    ASSERT_FALSE(id.empty());
    id.pop_back();
    EXPECT_NE(std::string::npos, Output("xprop -id " + id + " _NET_WM_NAME").find("\"Dialog \xC3\xA9t\xC3\xA9\""));
    std::string geometry = Output("xwininfo -id " + id);
    EXPECT_NE(std::string::npos, geometry.find("Absolute upper-left X:  50")) << geometry;
    EXPECT_NE(std::string::npos, geometry.find("Absolute upper-left Y:  60")) << geometry;
    EXPECT_NE(std::string::npos, geometry.find("Width: 200")) << geometry;
    EXPECT_NE(std::string::npos, geometry.find("Height: 100")) << geometry;

    Fill({50, 60, 250, 160}, 0x808080);
    Fill({60, 70, 80, 90}, 0xFFFF00);
    Present({{0, 0, width, height}});
    Settle(100);
    EXPECT_EQ(0xFFFF00u, ScreenPixel(65, 75));
    EXPECT_EQ(0x808080u, ScreenPixel(200, 150));

    Run("xdotool windowfocus --sync " + id);  // a bare X server may have given it already
    plat::InputEvent ev;
    ASSERT_TRUE(WaitFor([](const plat::InputEvent &e) { return e.kind == plat::InputEvent::FocusIn; }, &ev));
    EXPECT_EQ(7, ev.window);
    seen.clear();
    Run("xdotool mousemove 100 110");
    ASSERT_TRUE(WaitFor(
        [](const plat::InputEvent &e) { return e.kind == plat::InputEvent::MouseMove && e.x == 100 && e.y == 110; },
        &ev));

    // Moved on the desktop: reported with the new client position; the
    // platform's confirming showWindow leaves it there.
    seen.clear();
    Run("xdotool windowmove " + id + " 120 130");
    ASSERT_TRUE(WaitFor([](const plat::InputEvent &e) { return e.kind == plat::InputEvent::Moved; }, &ev));
    EXPECT_EQ(7, ev.window);
    EXPECT_EQ(120, ev.x);
    EXPECT_EQ(130, ev.y);
    be->showWindow({7, {120, 130, 320, 230}, "Dialog", false});
    Settle(100);
    geometry = Output("xwininfo -id " + id);
    EXPECT_NE(std::string::npos, geometry.find("Absolute upper-left X:  120")) << geometry;

    // Moved by the platform: the desktop window follows; the contents come
    // from the surface at the new place.
    Fill({50, 60, 250, 160}, 0);
    Fill({300, 200, 500, 300}, 0x00FFFF);
    be->showWindow({7, {300, 200, 500, 300}, "Dialog", false});
    Present({{300, 200, 500, 300}});
    Settle();
    geometry = Output("xwininfo -id " + id);
    EXPECT_NE(std::string::npos, geometry.find("Absolute upper-left X:  300")) << geometry;
    EXPECT_EQ(0x00FFFFu, ScreenPixel(400, 250));

    be->hideWindow(7);
    Settle(100);
    EXPECT_EQ("", Output("xdotool search --name 'Dialog' 2>/dev/null"));
}

// Where two top-levels overlap on the surface, its pixels there are the
// front one's: the window under it keeps its own, as last drawn, and shows
// them whole when the desktop brings it to the front; once the top-level in
// front has gone, what the platform draws there again shows.
TEST_F(SdlBackendTest, AWindowShowsNothingOfATopLevelInFrontOfIt) {
    const uint16_t lower = 7, upper = 8;
    be->showWindow({lower, {50, 60, 250, 160}, "Lower", false});
    be->stackWindows(&lower, 1);
    Settle();
    Fill({50, 60, 250, 160}, 0x808080);
    Present({{50, 60, 250, 160}});
    be->showWindow({upper, {150, 110, 350, 210}, "Upper", false});
    const uint16_t both[] = {upper, lower};
    be->stackWindows(both, 2);
    Settle();
    Fill({150, 110, 350, 210}, 0x0000FF);
    Present({{150, 110, 350, 210}});
    Settle(100);
    EXPECT_EQ(0x0000FFu, ScreenPixel(200, 130)) << "the upper window in front";
    std::string id = Output("xdotool search --name Lower | head -1");
    ASSERT_FALSE(id.empty());
    id.pop_back();
    Run("xdotool windowraise " + id);
    Settle();
    EXPECT_EQ(0x808080u, ScreenPixel(200, 130)) << "the lower window raised shows its own pixels";
    EXPECT_EQ(0x0000FFu, ScreenPixel(300, 180));

    be->hideWindow(upper);
    be->stackWindows(&lower, 1);
    Fill({150, 110, 250, 160}, 0xFFFF00);
    Present({{150, 110, 250, 160}});
    Settle(100);
    EXPECT_EQ(0xFFFF00u, ScreenPixel(200, 130));
    EXPECT_EQ(0x808080u, ScreenPixel(100, 100));
}

// At scale 2 the program sees a screen of half the display's size: each
// presented pixel is a 2 x 2 square of the desktop, windows are twice their
// size, and input comes back in the program's pixels.
class ScaledSdlBackendTest : public SdlBackendTest {
protected:
    ScaledSdlBackendTest() {
        scale = "2";
        scaled = 2;
    }
};

TEST_F(ScaledSdlBackendTest, FullScreenEnlargesAndInputComesBackHalved) {
    EXPECT_EQ(kWidth, width);
    EXPECT_EQ(kHeight, height);
    be->showWindow({5, {0, 0, width, height}, "Wubrix", true});
    Settle();
    Fill({0, 0, width, height}, 0x000000);
    Fill({100, 100, 102, 101}, 0xFF0000);
    Fill({101, 100, 102, 101}, 0x00FF00);
    Present({{0, 0, width, height}});
    Settle();
    struct {
        int x, y;
        uint32_t colour;
    } pixels[] = {
        {200, 200, 0xFF0000}, {201, 201, 0xFF0000}, {202, 200, 0x00FF00}, {203, 201, 0x00FF00},
        {204, 200, 0x000000}, {199, 200, 0x000000}, {200, 202, 0x000000}, {200, 199, 0x000000},
    };
    for (const auto &p : pixels) EXPECT_EQ(p.colour, ScreenPixel(p.x, p.y)) << p.x << "," << p.y;

    seen.clear();
    Run("xdotool mousemove 321 235");
    plat::InputEvent ev;
    ASSERT_TRUE(WaitFor(
        [](const plat::InputEvent &e) { return e.kind == plat::InputEvent::MouseMove && e.x == 160 && e.y == 117; },
        &ev));
    int x = 0, y = 0;
    EXPECT_TRUE(be->getPointer(&x, &y));
    EXPECT_EQ(160, x);
    EXPECT_EQ(117, y);
    be->setPointer(10, 20);
    Settle(100);
    EXPECT_EQ("x:20 y:40\n", Output("xdotool getmouselocation | cut -d' ' -f1-2 | sed 's/$//'"));
}

TEST_F(ScaledSdlBackendTest, TopLevelsAreTwiceTheirSize) {
    be->showWindow({7, {50, 60, 150, 110}, "Dialog", false});
    Settle();
    std::string id = Output("xdotool search --name Dialog | head -1");
    ASSERT_FALSE(id.empty());
    id.pop_back();
    std::string geometry = Output("xwininfo -id " + id);
    for (const char *want : {"Absolute upper-left X:  100", "Absolute upper-left Y:  120", "Width: 200", "Height: 100"})
        EXPECT_NE(std::string::npos, geometry.find(want)) << want << " in " << geometry;
    Fill({50, 60, 150, 110}, 0x808080);
    Fill({60, 70, 61, 71}, 0xFFFF00);
    Present({{0, 0, width, height}});
    Settle(100);
    EXPECT_EQ(0xFFFF00u, ScreenPixel(121, 141));
    EXPECT_EQ(0x808080u, ScreenPixel(122, 141));

    seen.clear();
    Run("xdotool mousemove 131 141");
    plat::InputEvent ev;
    ASSERT_TRUE(WaitFor(
        [](const plat::InputEvent &e) { return e.kind == plat::InputEvent::MouseMove && e.x == 65 && e.y == 70; },
        &ev));
    EXPECT_EQ(7, ev.window);

    // Moved on the desktop to an odd place: reported in the program's
    // pixels, and the confirming showWindow does not snap it back.
    seen.clear();
    Run("xdotool windowmove " + id + " 241 261");
    ASSERT_TRUE(WaitFor([](const plat::InputEvent &e) { return e.kind == plat::InputEvent::Moved; }, &ev));
    EXPECT_EQ(120, ev.x);
    EXPECT_EQ(130, ev.y);
    be->showWindow({7, {120, 130, 220, 180}, "Dialog", false});
    Settle(100);
    geometry = Output("xwininfo -id " + id);
    EXPECT_NE(std::string::npos, geometry.find("Absolute upper-left X:  241")) << geometry;
}

// A click that comes right with the focus (a window just shown and
// focused, or clicked while the program was busy) is a click all the same,
// as on Windows, where a click that activates a window also reaches it.
TEST_F(SdlBackendTest, ClickThatComesWithTheFocusIsKept) {
    be->showWindow({7, {50, 60, 250, 160}, "First", false});
    be->showWindow({8, {300, 60, 500, 160}, "Second", false});
    Settle();
    std::string first = Output("xdotool search --name First | head -1");
    std::string second = Output("xdotool search --name Second | head -1");
    ASSERT_FALSE(first.empty() || second.empty());
    first.pop_back();
    second.pop_back();
    Run("xdotool windowfocus --sync " + first);
    Settle(100);
    seen.clear();
    // The focus and the click reach the program together: both are queued
    // before it looks at its input again.
    Run("xdotool mousemove --sync 400 110 windowfocus --sync " + second + " click 1");
    plat::InputEvent ev;
    ASSERT_TRUE(WaitFor([](const plat::InputEvent &e) { return e.kind == plat::InputEvent::ButtonDown; }, &ev))
        << "the click was lost";
    EXPECT_EQ(8, ev.window);
    EXPECT_EQ(400, ev.x);
    EXPECT_EQ(110, ev.y);
}

// A release that never reaches SDL, because the window it belongs to went
// away (before the release, which then goes to the root, or after it but
// before the backend read it), is reported all the same, from the pointer's
// state, and once: a button pressed in the program is never left down. SDL
// itself must hear of it too: a click that follows at once is a whole
// click, where SDL, taking the button for still held, would drop its press.
TEST_F(SdlBackendTest, ReleaseLostWithItsWindowIsReportedAndTheNextClickKept) {
    struct Case {
        const char *name;
        bool hiddenBeforeRelease;
        int x, y;  // where the pointer is at the release
    };
    const Case cases[] = {{"hidden before the release", true, 300, 300},
                          {"hidden after the release, before it was read", false, 100, 110}};
    auto is = [](plat::InputEvent::Kind kind, uint16_t window = 0) {
        return [=](const plat::InputEvent &e) { return e.kind == kind && (!window || e.window == window); };
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        be->showWindow({7, {50, 60, 250, 160}, "First", false});
        be->showWindow({8, {350, 60, 550, 160}, "Second", false});
        Settle();
        seen.clear();
        Run("xdotool mousemove --sync 100 110 mousedown 1");
        ASSERT_TRUE(WaitFor(is(plat::InputEvent::ButtonDown)));
        if (c.hiddenBeforeRelease) {
            be->hideWindow(7);
            Settle(100);
            Run("xdotool mousemove --sync 300 300 mouseup 1");
        } else {
            Run("xdotool mouseup 1");
            be->hideWindow(7);
        }
        seen.clear();
        plat::InputEvent ev;
        ASSERT_TRUE(WaitFor(is(plat::InputEvent::ButtonUp), &ev)) << "the button was left down";
        EXPECT_EQ(1, ev.button);
        EXPECT_EQ(7, ev.window);
        EXPECT_EQ(c.x, ev.x);
        EXPECT_EQ(c.y, ev.y);

        seen.clear();
        Run("xdotool mousemove --sync 400 110 click 1");
        ASSERT_TRUE(WaitFor(is(plat::InputEvent::ButtonUp, 8))) << "the next click's release was lost";
        Settle(200);
        std::vector<plat::InputEvent::Kind> buttons;
        for (const plat::InputEvent &e : seen)
            if (e.kind == plat::InputEvent::ButtonDown || e.kind == plat::InputEvent::ButtonUp)
                buttons.push_back(e.kind);
        EXPECT_EQ((std::vector{plat::InputEvent::ButtonDown, plat::InputEvent::ButtonUp}), buttons)
            << "the next click is not one press and one release";
        be->hideWindow(8);
        Settle(100);
    }
}

// An exposed window is drawn again from the last presented surface, and
// a top-level hidden behind the full screen gets its own window back when
// the full screen goes.
TEST_F(SdlBackendTest, ExposeAndTheEndOfTheFullScreen) {
    be->showWindow({5, {0, 0, width, height}, "Wubrix", true});
    be->showWindow({6, {10, 20, 110, 70}, "Prompt", false});
    Settle();
    Fill({0, 0, width, height}, 0x102030);
    Present({{0, 0, width, height}});
    Settle();
    Fill({200, 200, 300, 300}, 0xFF00FF);  // in the surface, not presented
    EXPECT_EQ(0x102030u, ScreenPixel(250, 250));
    std::string id = Output("xdotool search --name Wubrix | head -1");
    ASSERT_FALSE(id.empty());
    id.pop_back();
    Run("xdotool windowunmap --sync " + id + " windowmap --sync " + id);
    Settle();
    EXPECT_EQ(0xFF00FFu, ScreenPixel(250, 250));

    be->hideWindow(5);
    Settle();
    std::string tree = Output("xwininfo -root -tree");
    EXPECT_EQ(std::string::npos, tree.find("\"Wubrix\"")) << tree;
    EXPECT_NE(std::string::npos, tree.find("\"Prompt\": (\"sdl_backend_test\" \"sdl_backend_test\")  100x50+10+20"))
        << tree;
}

TEST_F(SdlBackendTest, DeadlinesAndQuitSignals) {
    plat::InputEvent ev;
    uint32_t start = be->now();
    const uint32_t soon = start + 150;
    EXPECT_FALSE(be->waitEvent(&ev, &soon));
    uint32_t waited = be->now() - start;
    EXPECT_GE(waited, 150u);
    EXPECT_LT(waited, 400u);

    // Each signal while the backend waits: a Quit comes within a wait slice.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        pid_t parent = getpid(), child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            usleep(200 * 1000);
            kill(parent, sig);
            _exit(0);
        }
        start = be->now();
        ASSERT_TRUE(be->waitEvent(&ev, nullptr)) << sig;
        waitpid(child, nullptr, 0);
        EXPECT_EQ(plat::InputEvent::Quit, ev.kind) << sig;
        EXPECT_LT(be->now() - start, 600u) << sig;
    }
    EXPECT_NEAR(double(time(nullptr)), double(be->wallSeconds()), 1.0);
}

// The X server going away ends the program through a Quit event, not by
// Xlib ending the process, and closing afterwards does not wait on the
// dead server. SDL is then left as the dead server left it, unfit for a
// later open, as a program that ends does not need: so the loss is met in
// a process of its own (this test run again, alone) and its tests after it
// keep a fresh SDL.
TEST_F(SdlBackendTest, LostDisplayGivesQuit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            be->showWindow({5, {0, 0, width, height}, "Wubrix", true});
            Settle();
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
            server = -1;
            plat::InputEvent ev;
            const uint32_t later = be->now() + 3000;
            const bool quit = be->waitEvent(&ev, &later) && ev.kind == plat::InputEvent::Quit;
            be->present(pixels.data(), width, palette, nullptr, 0);
            be->hideWindow(5);
            be->close();
            std::_Exit(quit ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "the connection to the X display :[0-9]+ was lost");
}

}  // namespace

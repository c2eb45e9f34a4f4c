// The controls' tests' set-up: a parent window that records the
// notifications of its controls, and helpers that read the screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "headless/headless.h"
#include "support/headless_fixture.h"
#include "windows.h"

namespace controls_test {

namespace hl = plat::headless;

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kFace = 0xC0C0C0, kShadow = 0x808080;

// What the parent received: WM_COMMAND with the check value the sending
// control reported at that moment.
struct Command {
    WPARAM id;
    HWND ctl;
    WORD code;
    LRESULT check;
    bool operator==(const Command &o) const { return id == o.id && ctl == o.ctl && code == o.code && check == o.check; }
};
inline std::vector<Command> g_commands;

inline LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        HWND ctl = LOWORD(lParam);
        g_commands.push_back({wParam, ctl, HIWORD(lParam), SendMessage(ctl, BM_GETCHECK, 0, 0)});
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A pixel of the screen that a test looks at, named for what it shows.
struct Spot {
    const char *what;
    int x, y;
    uint32_t colour;
};
inline void ExpectSpots(std::initializer_list<Spot> spots) {
    for (const Spot &s : spots) EXPECT_EQ(s.colour, hl::Pixel(s.x, s.y)) << s.what << " at " << s.x << "," << s.y;
}

inline std::vector<WORD> Codes() {
    std::vector<WORD> codes;
    for (const Command &c : g_commands) codes.push_back(c.code);
    return codes;
}

// A white parent window over the whole 320 × 200 screen, with the pointer
// in its corner, for controls made as its children.
class Controls : public testsupport::HeadlessTest {
protected:
    Controls() : HeadlessTest(320, 200, 300, 190) {}
    void SetUp() override {
        HeadlessTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = inst;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "Parent";
        ASSERT_TRUE(RegisterClass(&wc));
        parent = CreateWindow("Parent", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, inst, nullptr);
        ASSERT_TRUE(parent);
        g_commands.clear();
    }

    HWND Make(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int cx, int cy, int id) {
        HWND w = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent, (HMENU)(uintptr_t)id,
                              inst, nullptr);
        EXPECT_TRUE(w);
        return w;
    }

    // Runs the message loop: the input first, then until everything that
    // followed from it (painting included) is done.
    void Run(std::function<void()> input = {}) {
        if (input) hl::After(5, input);
        hl::After(10, [] { PostQuitMessage(0); });
        RunUntilQuit();
        EXPECT_FALSE(hl::BlockedForever());
    }

    // The pixels of a rectangle of the screen, row by row.
    static std::vector<uint32_t> Pixels(int x, int y, int cx, int cy) {
        std::vector<uint32_t> v;
        for (int j = y; j < y + cy; ++j)
            for (int i = x; i < x + cx; ++i) v.push_back(hl::Pixel(i, j));
        return v;
    }
    static int Count(const std::vector<uint32_t> &pixels, uint32_t color) {
        return (int)std::count(pixels.begin(), pixels.end(), color);
    }
    // The columns holding anything but white, as [first, last]; {-1, -1} when none.
    static std::pair<int, int> InkColumns(int x, int y, int cx, int cy) {
        std::pair<int, int> ink{-1, -1};
        for (int i = x; i < x + cx; ++i)
            for (int j = y; j < y + cy; ++j)
                if (hl::Pixel(i, j) != kWhite) {
                    if (ink.first < 0) ink.first = i;
                    ink.second = i;
                }
        return ink;
    }

    HWND parent = 0;
};

}  // namespace controls_test

// The drawing tests' set-up: the platform started on a headless screen of
// the size a test asks for, the screen's device context, fills of solid
// colour and presents; all ended after each test.
#pragma once

#include <gtest/gtest.h>

#include "drawing/drawing_shared.h"
#include "headless/headless.h"
#include "platform.h"
#include "windows.h"

namespace drawing_test {

class ScreenTest : public ::testing::Test {
protected:
    // A fresh headless screen of width x height, not yet started on.
    static void MakeScreen(int width, int height) {
        plat::headless::Config c;
        c.width = width;
        c.height = height;
        plat::headless::Configure(c);
    }
    // Starts the platform on backend (the headless screen's own table, or
    // a copy of it with operations of the test's) and takes the screen's
    // device context.
    void StartOn(const plat::Backend *backend) {
        HINSTANCE prev;
        plat::Start(backend, nullptr, 0, &prev);
        ASSERT_TRUE(plat::DisplayReady());
        screen = GetDC(0);
    }
    void Open(int width, int height) {
        MakeScreen(width, height);
        StartOn(plat::headless::Get());
    }
    void TearDown() override {
        if (screen) ReleaseDC(0, screen);
        plat::End();
    }

    static void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
        RECT r{short(left), short(top), short(right), short(bottom)};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    void Fill(int left, int top, int right, int bottom, COLORREF colour) {
        Fill(screen, left, top, right, bottom, colour);
    }
    // Has the message queue present what was drawn.
    static void Present() {
        MSG m;
        PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
    }

    HDC screen = 0;
};

}  // namespace drawing_test

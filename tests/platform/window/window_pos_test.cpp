// Window geometry: WM_MOVE and WM_SIZE tell where the client area now is
// and how large, in the coordinates Windows gives them, and only for what
// changed; children move with their parent; the window under a point
// passes over hidden children, gives a disabled child's point to its
// parent and lets a transparent child's through to the one beneath.
#include <gtest/gtest.h>

#include <vector>

#include "support/headless_fixture.h"
#include "window/window_shared.h"

using testsupport::Logged;

// Found by the tests' comparisons, beside the type.
inline bool operator==(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace {

using GeometryTest = testsupport::LoggingWindowTest;

RECT WindowRect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r;
}
POINT ScreenPoint(HWND w, int x, int y) {
    POINT p{(short)x, (short)y};
    ClientToScreen(w, &p);
    return p;
}

TEST_F(GeometryTest, MoveAndSizeTellTheClientAreaOnlyWhenItChanged) {
    log.SetWatched({WM_MOVE, WM_SIZE});
    HWND parent = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 40, 30, 200, 150, 0, 0, inst, nullptr);
    HWND child = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, (HMENU)1, inst, nullptr);
    // A caption and a border: the client area lies inside the window.
    HWND framed =
        CreateWindow("Logging", "", WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE, 0, 0, 120, 80, 0, 0, inst, nullptr);
    log.Clear();

    struct Case {
        const char *what;
        HWND hwnd;
        int x, y, cx, cy;
        UINT flags;
        std::vector<UINT> sent;
    };
    const Case cases[] = {
        {"moved and sized", child, 5, 6, 30, 20, SWP_NOZORDER, {WM_MOVE, WM_SIZE}},
        {"sized only", child, 99, 99, 40, 25, SWP_NOZORDER | SWP_NOMOVE, {WM_SIZE}},
        {"moved only", child, 7, 8, 1, 1, SWP_NOZORDER | SWP_NOSIZE, {WM_MOVE}},
        {"where it is", child, 7, 8, 40, 25, SWP_NOZORDER, {}},
        {"a framed top-level moved", framed, 60, 50, 120, 80, SWP_NOZORDER, {WM_MOVE}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        SetWindowPos(c.hwnd, 0, c.x, c.y, c.cx, c.cy, c.flags);
        EXPECT_EQ(c.sent, log.Messages());
        RECT client;
        GetClientRect(c.hwnd, &client);
        for (const Logged &e : log.Entries()) {
            if (e.msg == WM_SIZE) {
                EXPECT_EQ(MAKELONG(client.right, client.bottom), e.lParam);
                continue;
            }
            // On the screen for a top-level window; in the parent's client
            // area for a child.
            POINT at = ScreenPoint(c.hwnd, 0, 0);
            if (GetParent(c.hwnd)) ScreenToClient(GetParent(c.hwnd), &at);
            EXPECT_EQ(MAKELONG(at.x, at.y), e.lParam);
        }
    }
    EXPECT_EQ((RECT{47, 38, 87, 63}), WindowRect(child));
    POINT inside = ScreenPoint(framed, 0, 0);
    EXPECT_GT(inside.x, 60) << "the client area begins inside the frame";
    EXPECT_GT(inside.y, 50);
    RECT frame = WindowRect(framed);
    EXPECT_EQ((RECT{60, 50, 180, 130}), frame);
}

TEST_F(GeometryTest, ChildrenMoveWithTheirParentAndHearNothingOfIt) {
    HWND parent = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, 0, 0, inst, nullptr);
    HWND child = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, parent, (HMENU)1, inst, nullptr);
    HWND grandchild = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, child, (HMENU)2, inst, nullptr);
    log.SetWatched({WM_MOVE, WM_SIZE});
    log.Clear();
    MoveWindow(parent, 100, 40, 200, 150, TRUE);
    EXPECT_EQ((std::vector<Logged>{{parent, WM_MOVE, 0, MAKELONG(100, 40)}}), log.Entries());
    EXPECT_EQ((RECT{120, 70, 170, 110}), WindowRect(child));
    EXPECT_EQ((RECT{125, 75, 135, 85}), WindowRect(grandchild));
    POINT p{125, 75};
    ScreenToClient(grandchild, &p);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
}

// Answers every hit test with HTTRANSPARENT.
LRESULT CALLBACK SeeThrough(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return m == WM_NCHITTEST ? HTTRANSPARENT : DefWindowProc(w, m, wp, lp);
}

TEST_F(GeometryTest, TheWindowUnderAPoint) {
    ASSERT_TRUE(RegisterProcClass("SeeThrough", SeeThrough));
    HWND back = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, inst, nullptr);
    HWND parent = CreateWindow("Logging", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, 0, 0, inst, nullptr);
    // The first child of a window is the first to be asked.
    HWND clear = CreateWindow("SeeThrough", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent, (HMENU)1, inst, nullptr);
    HWND under = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 80, parent, (HMENU)2, inst, nullptr);
    HWND hidden = CreateWindow("Logging", "", WS_CHILD, 100, 0, 50, 50, parent, (HMENU)3, inst, nullptr);
    HWND disabled = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE | WS_DISABLED, 100, 100, 50, 40, parent, (HMENU)4,
                                 inst, nullptr);
    HWND inner = CreateWindow("Logging", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, disabled, (HMENU)5, inst, nullptr);
    ASSERT_TRUE(clear && hidden && inner);

    struct Case {
        const char *what;
        int x, y;
        HWND hit;
    };
    const Case cases[] = {
        {"through a transparent child to the one beneath", 15, 15, under},
        {"a child alone there", 70, 70, under},
        {"a hidden child is passed over", 120, 20, parent},
        {"a disabled child and all in it give the point to the parent", 115, 115, parent},
        {"the window in front", 200, 140, parent},
        {"the one behind it", 250, 180, back},
        {"outside every window", 310, 10, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(c.hit, plat::HitTest(c.x, c.y)) << c.what;
}

}  // namespace

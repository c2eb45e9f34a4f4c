// A display that is gone for good: the backend reports Quit at every wait
// from then on (the SDL backend does so once the X server has gone). The
// message loop must take that as the end, without draining an endless
// stream of Quit events into its input queue.
#include <gtest/gtest.h>

#include "headless/headless.h"
#include "platform.h"
#include "support/plain_window.h"
#include "windows.h"

namespace hl = plat::headless;

namespace {

int g_waits;

bool QuitForever(plat::InputEvent *ev, uint32_t) {
    // A bound of our own, so that a loop that keeps asking ends the test
    // instead of hanging it; the count tells.
    if (++g_waits > 100000) return false;
    *ev = plat::InputEvent{};
    ev->kind = plat::InputEvent::Quit;
    return true;
}

TEST(LostDisplay, EveryWaitGivingQuitEndsTheLoopAtOnce) {
    hl::Configure({});
    plat::Backend gone = *hl::Get();
    gone.waitEvent = QuitForever;
    HINSTANCE previous;
    HINSTANCE inst = plat::Start(&gone, nullptr, 0, &previous);
    ASSERT_TRUE(ShowPlainWindow(inst, 100, 100));

    g_waits = 0;
    MSG msg;
    int messages = 0;
    while (GetMessage(&msg, 0, 0, 0) && ++messages < 1000) DispatchMessage(&msg);
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_LT(g_waits, 100) << "the loop kept asking the backend for events";
    plat::End();
}

}  // namespace

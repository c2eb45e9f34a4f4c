// The backend could not hold the input that a full-screen window asked for:
// a program that says it is a lock ends its message loops with exit code 1
// and says why; any other program runs on.
#include <gtest/gtest.h>

#include <string>

#include "headless/headless.h"
#include "platform.h"
#include "windows.h"

namespace hl = plat::headless;

namespace {

bool IsLock() { return true; }
bool IsNoLock() { return false; }

struct Case {
    const char *name;
    bool (*isLock)();
    WPARAM exitCode;  // 7: the loop ran on until the program's own quit
    bool saysSo;
};

TEST(LockRefusal, OnlyALockEndsWithOneAndSaysTheScreenIsNotLocked) {
    const Case cases[] = {
        {"no query", nullptr, 7, false},
        {"not a lock", IsNoLock, 7, false},
        {"a lock", IsLock, 1, true},
    };
    for (const Case &c : cases) {
        hl::Configure({});
        HINSTANCE previous;
        HINSTANCE inst = plat::Start(hl::Get(), nullptr, 0, &previous);
        plat::SetLockQuery(c.isLock);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = inst;
        wc.lpszClassName = "Cover";
        ASSERT_TRUE(RegisterClass(&wc));
        ASSERT_TRUE(CreateWindowEx(0, "Cover", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, inst, nullptr));
        hl::After(100, [] { hl::InputRefused(); });
        hl::After(500, [] { PostQuitMessage(7); });
        testing::internal::CaptureStderr();
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.exitCode, msg.wParam) << c.name;
        EXPECT_EQ(c.saysSo, said.find("the screen is not locked") != std::string::npos) << c.name << ": " << said;
        plat::End();
    }
}

}  // namespace

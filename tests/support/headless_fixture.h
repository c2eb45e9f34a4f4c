// The set-up of the platform's own tests: a headless screen with the
// platform started and no module resources, ended after each test.
#pragma once

#include <gtest/gtest.h>

#include "headless/headless.h"
#include "support/message_log.h"
#include "windows.h"

namespace testsupport {

class HeadlessTest : public ::testing::Test {
protected:
    // The screen's size and where the pointer starts.
    HeadlessTest(int width, int height, int pointerX, int pointerY);
    void SetUp() override;
    void TearDown() override;

    // Runs the message loop, translating keys, until WM_QUIT; returns its wParam.
    static int RunUntilQuit();
    // Registers a class of the test's instance whose windows run proc.
    bool RegisterProcClass(LPCSTR name, WNDPROC proc) const;

    plat::headless::Config config;
    HINSTANCE inst = 0;
};

// The same on a 320 × 200 screen with the pointer at (100, 100), and the
// class "Logging" (double clicks on): its windows log every message they
// receive into `log`, creation included, and destroying one quits the
// message loop with 7.
class LoggingWindowTest : public HeadlessTest {
protected:
    LoggingWindowTest() : HeadlessTest(320, 200, 100, 100) {}
    void SetUp() override;

    MessageLog log;
};

}  // namespace testsupport

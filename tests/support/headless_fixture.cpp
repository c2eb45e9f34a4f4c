#include "support/headless_fixture.h"

#include "platform.h"

namespace testsupport {

HeadlessTest::HeadlessTest(int width, int height, int pointerX, int pointerY) {
    config.width = width;
    config.height = height;
    config.pointerX = pointerX;
    config.pointerY = pointerY;
}

void HeadlessTest::SetUp() {
    plat::headless::Configure(config);
    HINSTANCE previous;
    inst = plat::Start(plat::headless::Get(), nullptr, 0, &previous);
    ASSERT_TRUE(inst);
}

void HeadlessTest::TearDown() { plat::End(); }

bool HeadlessTest::RegisterProcClass(LPCSTR name, WNDPROC proc) const {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

namespace {

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MessageLog::Record(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY) PostQuitMessage(7);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void LoggingWindowTest::SetUp() {
    HeadlessTest::SetUp();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = LoggingProc;
    wc.hInstance = inst;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "Logging";
    ASSERT_TRUE(RegisterClass(&wc));
}

int HeadlessTest::RunUntilQuit() {
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return m.wParam;
}

}  // namespace testsupport

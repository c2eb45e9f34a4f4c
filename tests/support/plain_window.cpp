#include "support/plain_window.h"

HWND ShowPlainWindow(HINSTANCE instance, int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "Plain";
    RegisterClass(&wc);
    return CreateWindowEx(0, "Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0, instance, nullptr);
}

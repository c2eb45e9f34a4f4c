// The full-screen saver window and its default behaviour: the pointer is
// hidden, and a key, a button or enough pointer movement starts an attempt
// to end the saver, which the password gate may refuse.
#include "band/band.h"
#include "shell/shell.h"

HWND MainSaverWindow;
BOOL PointerRecorded;
POINT RecordedPointer;
BOOL PasswordPromptUp;

// More than this many pixels (horizontal plus vertical) from the recorded
// position ends the saver.
#define POINTER_SLACK 3

BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previous, int showFlag, LPSTR commandLine) {
    if (previous) return FALSE;

    WNDCLASS wc;
    wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    // There is no icon 100: the class has none.
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(100));
    // No class cursor: WM_SETCURSOR hides the pointer.
    wc.hCursor = 0;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = "WindowsScreenSaverClass";
    if (!RegisterClass(&wc)) return FALSE;

    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    MainSaverWindow = CreateWindowEx(WS_EX_TOPMOST, "WindowsScreenSaverClass", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                     height, 0, 0, instance, NULL);
    // The texts that name the profile's keys are loaded now.
    if (MainSaverWindow) RememberSaverProtection();
    return MainSaverWindow != 0;
}

// An attempt to end the saver. Nested attempts (while the prompt is up, or
// once the end is decided) are turned away without the default.
static LRESULT DismissalAttempt(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (PasswordPromptUp) return 0;
    PasswordPromptUp = TRUE;
    if (AskSaverPassword(MainSaverWindow)) {
        PostMessage(window, WM_CLOSE, 0, 0);
        return DefWindowProc(window, message, wParam, lParam);
    }
    PasswordPromptUp = FALSE;
    SetFocus(window);
    // A refused attempt that a move started: the next move records afresh.
    if (message == WM_MOUSEMOVE) PointerRecorded = FALSE;
    return DefWindowProc(window, message, wParam, lParam);
}

// The first pointer event only records where the pointer is; after that,
// the pointer standing more than the slack away starts an attempt. The
// message's own coordinates are not used.
static LRESULT PointerTest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!PointerRecorded) {
        // Recorded once the desktop has told where the pointer is.
        PointerRecorded = GetCursorPos(&RecordedPointer);
        return DefWindowProc(window, message, wParam, lParam);
    }
    POINT now;
    GetCursorPos(&now);
    short dx = now.x - RecordedPointer.x;
    short dy = now.y - RecordedPointer.y;
    short distance = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
    if (distance <= POINTER_SLACK) return DefWindowProc(window, message, wParam, lParam);
    return DismissalAttempt(window, message, wParam, lParam);
}

// Before a button's attempt: the pointer ends one pixel up and to the
// right, or up and to the left when it could move along neither axis (the
// bottom-right corner).
static void NudgePointer(void) {
    POINT was, moved;
    GetCursorPos(&was);
    SetCursorPos(was.x + 1, was.y + 1);
    GetCursorPos(&moved);
    BOOL blocked = moved.x != was.x + 1 && moved.y != was.y + 1;
    SetCursorPos(blocked ? was.x - 1 : was.x + 1, was.y - 1);
}

LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY: PostQuitMessage(0); break;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        // Losing the activation is judged like a pointer move.
        if (wParam == 0) return PointerTest(window, message, wParam, lParam);
        break;
    case WM_SETCURSOR: SetCursor(0); break;
    case WM_NCACTIVATE:
        // Stays active, except behind the password prompt.
        if (wParam == 0 && !PasswordPromptUp) return 0;
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return DismissalAttempt(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
        break;
    case WM_MOUSEMOVE: return PointerTest(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: NudgePointer(); return DismissalAttempt(window, message, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

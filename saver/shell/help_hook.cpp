// F1 in the program's dialog boxes becomes HelpMessage, posted to the
// dialog box.
#include "shell/shell.h"

FARPROC HelpHookInstance;
HHOOK NextHelpHook;

// The dialog box of a control: up the chain of child windows to the first
// window that is not a child, or the last child when the chain ends.
static HWND DialogOf(HWND window) {
    while (GetWindowLong(window, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetWindowWord(window, GWW_HWNDPARENT);
        if (!parent) break;
        window = parent;
    }
    return window;
}

EXPORT LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0) return DefHookProc(code, wParam, lParam, &NextHelpHook);
    // Outside a dialog box (menus, scroll bars): handled as usual.
    if (code > 0) return 0;
    MSG FAR *msg = (MSG FAR *)GetFarPointer(lParam);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        // A key-down that names no window has no dialog to ask for help:
        // it is swallowed all the same.
        HWND dialog = DialogOf(msg->hwnd);
        if (dialog) PostMessage(dialog, HelpMessage, 0, 0);
        return 1;
    }
    return DefHookProc(code, wParam, lParam, &NextHelpHook);
}

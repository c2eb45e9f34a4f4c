// The invalid-password notice (template 2002), run by the password prompt
// over itself after a wrong password. Any command ends it. Until then it
// holds on to the activation and withholds window switching, the task list
// and hot keys.
#include "globals/globals.h"
#include "password/password.h"
#include "resources/ids.h"

BOOL InvalidNoticeDismissed;

static BOOL InitInvalidNotice(HWND dialog) {
    InvalidNoticeDismissed = FALSE;
    SendDlgItemMessage(dialog, IDC_ICON, STM_SETICON, LoadIcon(0, IDI_HAND), 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetWindowText(dialog, SaverDisplayName);
    return TRUE;  // the focus goes to OK
}

static BOOL ClaimNoticeSystemCommand(WPARAM command) {
    switch (command) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
    case SC_TASKLIST:
    case SC_HOTKEY: return TRUE;
    default: return FALSE;  // Close included
    }
}

EXPORT BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitInvalidNotice(dialog);
    case WM_COMMAND:
        InvalidNoticeDismissed = TRUE;
        EndDialog(dialog, 1);
        return TRUE;
    case WM_NCACTIVATE:
        // Its deactivation is withheld until the command that ends it.
        return wParam == 0 && !InvalidNoticeDismissed;
    case WM_SYSCOMMAND: return ClaimNoticeSystemCommand(wParam);
    default: return FALSE;
    }
}

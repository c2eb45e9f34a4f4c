// The password prompt (template 2001): asked for when a protected saver is
// about to end. It ends with 1 when the typed password, encoded, equals the
// stored value; after a wrong one it runs the invalid-password notice and
// ends with 0. While the notice is not up it holds on to the activation and
// withholds the system commands that would switch away from it.
#include "globals/globals.h"
#include "password/password.h"
#include "resources/ids.h"
#include "settings/settings.h"

BOOL InvalidNoticeUp;

// The notice's procedure instance, made right before the notice runs and
// freed right after.
static FARPROC InvalidNoticeInstance;

static BOOL InitPasswordPrompt(HWND dialog) {
    // The exclamation icon and the saver's name as caption.
    SendDlgItemMessage(dialog, IDC_ICON, STM_SETICON, LoadIcon(0, IDI_EXCLAMATION), 0);
    SetWindowText(dialog, SaverDisplayName);

    // Centred on the screen. The halves are signed 16-bit divisions that
    // truncate toward zero: 257 pixels wide on 640 gives 320 - 128 = 192.
    RECT rect;
    GetWindowRect(dialog, &rect);
    short x = (short)(GetSystemMetrics(SM_CXSCREEN) / 2 + (short)(rect.left - rect.right) / 2);
    short y = (short)(GetSystemMetrics(SM_CYSCREEN) / 2 + (short)(rect.top - rect.bottom) / 2);
    MoveWindow(dialog, x, y, rect.right - rect.left, rect.bottom - rect.top, FALSE);

    // Posted, so the limit applies once the dialog's loop runs.
    PostMessage(GetDlgItem(dialog, IDC_PASSWORDEDIT), EM_LIMITTEXT, PASSWORD_LIMIT, 0);

    // Shown, with Close greyed in its system menu.
    ShowWindow(dialog, SW_SHOWNORMAL);
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);

    // The platform puts the focus on the edit field.
    return TRUE;
}

static BOOL CancelPasswordPrompt(HWND dialog) {
    GetSystemMenu(dialog, TRUE);  // undoes the greyed Close
    EndDialog(dialog, 0);
    return FALSE;
}

static BOOL CheckTypedPassword(HWND dialog) {
    char typed[PASSWORD_BUFFER_SIZE];
    char stored[PASSWORD_BUFFER_SIZE];

    // The stored value is read anew at every OK.
    GetDlgItemText(dialog, IDC_PASSWORDEDIT, typed, sizeof typed);
    ReadStoredPassword(stored);

    // Encoded forms are compared without regard to letter case.
    EncodePassword(typed);
    BOOL match = lstrcmpi(stored, typed) == 0;
    WipePassword(typed, sizeof typed);
    WipePassword(stored, sizeof stored);
    if (match) {
        EndDialog(dialog, 1);
        return TRUE;
    }

    // A wrong password: the notice over the prompt; whatever it gives, the
    // prompt then ends as for Cancel. Without its procedure instance the
    // notice is not run at all, since nothing could ever end it.
    InvalidNoticeUp = TRUE;
    HINSTANCE instance = GetWindowWord(dialog, GWW_HINSTANCE);
    InvalidNoticeInstance = MakeProcInstance((FARPROC)DLGINVALIDPASSWORD, instance);
    if (InvalidNoticeInstance)
        DialogBox(instance, MAKEINTRESOURCE(DLG_INVALIDPASSWORD), dialog, (DLGPROC)InvalidNoticeInstance);
    FreeProcInstance(InvalidNoticeInstance);
    InvalidNoticeUp = FALSE;
    return CancelPasswordPrompt(dialog);
}

// The system commands the prompt claims, so that they are not carried out:
// Close, the task list and hot keys always; moving to the next or previous
// window only while the notice is not up.
static BOOL ClaimSystemCommand(WPARAM command) {
    switch (command) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW: return !InvalidNoticeUp;
    case SC_CLOSE:
    case SC_TASKLIST:
    case SC_HOTKEY: return TRUE;
    default: return FALSE;
    }
}

EXPORT BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitPasswordPrompt(dialog);
    case WM_COMMAND:
        if (wParam == IDOK) return CheckTypedPassword(dialog);
        if (wParam == IDCANCEL) return CancelPasswordPrompt(dialog);
        return FALSE;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // Its own deactivation is withheld while the notice is not up.
        return wParam == 0 && !InvalidNoticeUp;
    case WM_SYSCOMMAND: return ClaimSystemCommand(wParam);
    default: return FALSE;
    }
}

// The change-password dialog (template 2000), opened by the configuration
// dialog: sets, changes or clears the screen-saver password. With a
// password stored, the old one must be typed first; the new one is typed
// twice, and an accepted one is written at once. It also answers help
// requests, from its Help button and from F1.
#include "globals/globals.h"
#include "password/password.h"
#include "resources/ids.h"
#include "settings/settings.h"

char StoredPassword[PASSWORD_BUFFER_SIZE];
BOOL HelpStarted;

// Taken at WM_INITDIALOG for the later messages of the same dialog.
static HWND OldPasswordField;
static HWND NewPasswordField;
static HWND RetypePasswordField;
static HWND ChangeOkButton;
static HWND OldPasswordLabel;
static HWND NewPasswordLabel;
static HWND RetypePasswordLabel;

static BOOL InitChangePassword(HWND dialog) {
    OldPasswordField = GetDlgItem(dialog, IDC_OLDEDIT);
    NewPasswordField = GetDlgItem(dialog, IDC_NEWEDIT);
    RetypePasswordField = GetDlgItem(dialog, IDC_RETYPEEDIT);
    ChangeOkButton = GetDlgItem(dialog, IDOK);
    OldPasswordLabel = GetDlgItem(dialog, IDC_OLDLABEL);
    NewPasswordLabel = GetDlgItem(dialog, IDC_NEWLABEL);
    RetypePasswordLabel = GetDlgItem(dialog, IDC_RETYPELABEL);

    // Posted, so the limits apply once the dialog's loop runs.
    PostMessage(OldPasswordField, EM_LIMITTEXT, PASSWORD_LIMIT, 0);
    PostMessage(NewPasswordField, EM_LIMITTEXT, PASSWORD_LIMIT, 0);
    PostMessage(RetypePasswordField, EM_LIMITTEXT, PASSWORD_LIMIT, 0);

    // Whether a password is stored picks the mode for the whole dialog.
    GetPrivateProfileString(SaverTexts.PasswordSection, SaverTexts.PasswordKey, "", StoredPassword,
                            sizeof StoredPassword, SaverTexts.IniFile);
    if (StoredPassword[0]) {
        // Change: the new fields wait for the old password.
        EnableWindow(NewPasswordField, FALSE);
        EnableWindow(NewPasswordLabel, FALSE);
        EnableWindow(RetypePasswordField, FALSE);
        EnableWindow(RetypePasswordLabel, FALSE);
        SetFocus(OldPasswordField);
    } else {
        // Set: no old password; OK waits for a new one, Enter cancels.
        EnableWindow(OldPasswordField, FALSE);
        EnableWindow(OldPasswordLabel, FALSE);
        SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(ChangeOkButton, FALSE);
        SetFocus(NewPasswordField);
    }
    return FALSE;  // the focus is set
}

// Any notification from the old field: the new fields are enabled exactly
// while it holds text.
static BOOL OldFieldChanged(HWND dialog) {
    char old[PASSWORD_BUFFER_SIZE];
    GetDlgItemText(dialog, IDC_OLDEDIT, old, sizeof old);
    BOOL hasText = old[0] != 0;
    WipePassword(old, sizeof old);
    EnableWindow(NewPasswordField, hasText);
    EnableWindow(NewPasswordLabel, hasText);
    EnableWindow(RetypePasswordField, hasText);
    EnableWindow(RetypePasswordLabel, hasText);
    return FALSE;
}

// Any notification from the new field. With no password stored, OK is
// enabled and the default button exactly while the new field holds text.
static BOOL NewFieldChanged(HWND dialog) {
    char typed[PASSWORD_BUFFER_SIZE];
    GetDlgItemText(dialog, IDC_NEWEDIT, typed, sizeof typed);
    BOOL hasText = typed[0] != 0;
    WipePassword(typed, sizeof typed);
    if (StoredPassword[0]) {
        EnableWindow(ChangeOkButton, TRUE);
    } else {
        SendMessage(dialog, DM_SETDEFID, hasText ? IDOK : IDCANCEL, 0);
        EnableWindow(ChangeOkButton, hasText);
    }
    return FALSE;
}

static void QuitHelpIfStarted(HWND dialog) {
    if (HelpStarted) WinHelp(dialog, SaverTexts.HelpFile, HELP_QUIT, 0);
}

// The three buffers of ChangePasswordOk, each of the given size.
static void WipeChangeBuffers(LPSTR old, LPSTR typed, LPSTR retyped, int size) {
    WipePassword(old, size);
    WipePassword(typed, size);
    WipePassword(retyped, size);
}

static BOOL ChangePasswordOk(HWND dialog) {
    char old[PASSWORD_BUFFER_SIZE];
    char typed[PASSWORD_BUFFER_SIZE];
    char retyped[PASSWORD_BUFFER_SIZE];

    // The old password is encoded in both modes; it only counts when one is stored.
    GetDlgItemText(dialog, IDC_OLDEDIT, old, sizeof old);
    EncodePassword(old);
    GetDlgItemText(dialog, IDC_NEWEDIT, typed, sizeof typed);
    GetDlgItemText(dialog, IDC_RETYPEEDIT, retyped, sizeof retyped);

    // The fields cleared below notify the dialog as an edit by the user
    // would, so the old- and new-field rules put the enabled states right.
    if (StoredPassword[0] && lstrcmpi(old, StoredPassword) != 0) {
        WipeChangeBuffers(old, typed, retyped, PASSWORD_BUFFER_SIZE);
        MessageBox(dialog, SaverTexts.OldPasswordWrong, SaverTexts.ChangePasswordCaption, MB_OK | MB_ICONHAND);
        SetDlgItemText(dialog, IDC_NEWEDIT, "");
        SetDlgItemText(dialog, IDC_RETYPEEDIT, "");
        SetDlgItemText(dialog, IDC_OLDEDIT, "");
        SetFocus(OldPasswordField);
        return FALSE;
    }

    // Compared as typed, so letter case does not count.
    if (lstrcmpi(typed, retyped) != 0) {
        WipeChangeBuffers(old, typed, retyped, PASSWORD_BUFFER_SIZE);
        MessageBox(dialog, SaverTexts.PasswordMismatch, SaverTexts.ChangePasswordCaption, MB_OK | MB_ICONHAND);
        SetDlgItemText(dialog, IDC_NEWEDIT, "");
        SetDlgItemText(dialog, IDC_RETYPEEDIT, "");
        SetFocus(NewPasswordField);
        return FALSE;
    }

    // The new password is written before the dialog is told to end, so that
    // a failed write is reported and not taken for success: the dialog then
    // stays open with the stored password as it was, for another try or
    // Cancel.
    EncodePassword(typed);
    BOOL written =
        WritePrivateProfileString(SaverTexts.PasswordSection, SaverTexts.PasswordKey, typed, SaverTexts.IniFile);
    WipeChangeBuffers(old, typed, retyped, PASSWORD_BUFFER_SIZE);
    if (!written) {
        ReportFailedWrite(dialog, "The new password could not be saved.", SaverTexts.ChangePasswordCaption);
        return FALSE;
    }

    EndDialog(dialog, 1);
    QuitHelpIfStarted(dialog);
    return TRUE;
}

static BOOL CancelChangePassword(HWND dialog) {
    EndDialog(dialog, 0);  // nothing is written
    QuitHelpIfStarted(dialog);
    return FALSE;
}

// The Help button and F1: the help topic of the password; when the help
// engine cannot be started, a message says so. The dialog stays open.
static BOOL ShowPasswordHelp(HWND dialog) {
    HelpStarted = WinHelp(dialog, SaverTexts.HelpFile, HELP_CONTEXT, HELP_PASSWORD_CONTEXT);
    if (!HelpStarted) MessageBox(dialog, SaverTexts.NoHelp, SaverDisplayName, MB_OK);
    return FALSE;
}

EXPORT BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HelpMessage != 0 && message == HelpMessage) return ShowPasswordHelp(dialog);
    switch (message) {
    case WM_INITDIALOG: return InitChangePassword(dialog);
    case WM_COMMAND:
        // Only the control id counts: every notification is its command.
        switch (wParam) {
        case IDOK: return ChangePasswordOk(dialog);
        case IDCANCEL: return CancelChangePassword(dialog);
        case IDC_OLDEDIT: return OldFieldChanged(dialog);
        case IDC_NEWEDIT: return NewFieldChanged(dialog);
        case IDC_HELP: return ShowPasswordHelp(dialog);
        default: return FALSE;
        }
    default: return FALSE;
    }
}

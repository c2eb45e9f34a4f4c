// The configuration dialog: which figures appear, the speed, and the
// password protection; edited in memory and written on OK only.
#include "config/config_dialog.h"
#include "globals/globals.h"
#include "password/password.h"
#include "resources/ids.h"
#include "settings/settings.h"

HWND SetPasswordButton;
HWND ConfigOkButton;

// The check box of each figure, in sprite order (the template lists
// "Band Name" before "Wubrix").
static const int FigureBoxes[SPRITE_COUNT] = {IDC_BASS, IDC_DRUMS, IDC_WUBRIX, IDC_GUITAR, IDC_KEYBOARD, IDC_NAMES};

// Called by the shell before the dialog is made: the place for a saver to
// register the window classes of any controls of its own that the dialog's
// template names. This dialog uses only the platform's controls, so there
// is nothing to register; FALSE would leave the dialog unshown.
BOOL PrepareConfigDialog(HINSTANCE instance) { return TRUE; }

// The dialog always starts from the file, never from values in memory. A
// speed other than 1, 3 or 5 checks no speed button.
static void InitConfigDialog(HWND dialog) {
    LoadSaverTexts();
    ReadSaverSettings();
    if (SaverSettings.Speed == 1)
        CheckRadioButton(dialog, IDC_FAST, IDC_NOTVERYFAST, IDC_NOTVERYFAST);
    else if (SaverSettings.Speed == 3)
        CheckRadioButton(dialog, IDC_FAST, IDC_NOTVERYFAST, IDC_KINDAFAST);
    else if (SaverSettings.Speed == 5)
        CheckRadioButton(dialog, IDC_FAST, IDC_NOTVERYFAST, IDC_FAST);
    SendDlgItemMessage(dialog, IDC_PWPROTECTED, BM_SETCHECK, SaverSettings.PWProtected, 0);
    SetPasswordButton = GetDlgItem(dialog, IDC_SETPASSWORD);
    EnableWindow(SetPasswordButton, SaverSettings.PWProtected);
    ConfigOkButton = GetDlgItem(dialog, IDOK);
    for (int sprite = 0; sprite < SPRITE_COUNT; sprite++)
        SendDlgItemMessage(dialog, FigureBoxes[sprite], BM_SETCHECK, SaverSettings.Shown[sprite], 0);
}

// A write that failed is reported, and the dialog stays open so that the
// choices are not lost.
static BOOL SettingsNotSaved(HWND dialog) {
    ReportFailedWrite(dialog, "The settings could not be saved.", SaverDisplayName);
    return TRUE;
}

// All eight keys, changed or not, in the order Speed, PWProtected, then
// the figures in sprite order. The password box counts as it stands on
// screen, not as the toggle kept it.
static BOOL ConfigOk(HWND dialog) {
    if (!WriteSettingValue(SaverTexts.SaverSection, "Speed", SaverSettings.Speed)) return SettingsNotSaved(dialog);
    SaverSettings.PWProtected = IsDlgButtonChecked(dialog, IDC_PWPROTECTED);
    if (!WriteSettingValue(SaverTexts.SaverSection, SaverTexts.PWProtectedKey, SaverSettings.PWProtected))
        return SettingsNotSaved(dialog);
    for (int sprite = 0; sprite < SPRITE_COUNT; sprite++)
        SaverSettings.Shown[sprite] = IsDlgButtonChecked(dialog, FigureBoxes[sprite]);
    for (int sprite = 0; sprite < SPRITE_COUNT; sprite++)
        if (!WriteSettingValue(SaverTexts.SaverSection, ShownKeys[sprite], SaverSettings.Shown[sprite]))
            return SettingsNotSaved(dialog);
    EndDialog(dialog, 1);
    return TRUE;
}

// The auto check box has already flipped itself; it is set back to the
// kept value, which also enables "&Set Password...". Only the lowest bit
// flips, so a hand-edited 2 alternates with 3.
static void TogglePassword(HWND dialog) {
    SaverSettings.PWProtected ^= 1;
    CheckDlgButton(dialog, IDC_PWPROTECTED, SaverSettings.PWProtected);
    EnableWindow(SetPasswordButton, SaverSettings.PWProtected);
}

// The change-password dialog writes an accepted password itself; whatever
// its end, the focus (and the default look) goes to OK.
static void ChangePassword(HWND dialog) {
    FARPROC dialogProc = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, MainInstance);
    if (!dialogProc) return;
    DialogBox(MainInstance, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), dialog, (DLGPROC)dialogProc);
    FreeProcInstance(dialogProc);
    SendMessage(dialog, WM_NEXTDLGCTL, ConfigOkButton, 1);
}

// Only the control id counts: every notification of a control, a
// double-click included, is its command.
EXPORT BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        InitConfigDialog(dialog);
        return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (wParam) {
    case IDOK: return ConfigOk(dialog);
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDC_PWPROTECTED: TogglePassword(dialog); return FALSE;
    case IDC_SETPASSWORD: ChangePassword(dialog); return FALSE;
    case IDC_FAST: SaverSettings.Speed = 5; return TRUE;
    case IDC_KINDAFAST: SaverSettings.Speed = 3; return TRUE;
    case IDC_NOTVERYFAST: SaverSettings.Speed = 1; return TRUE;
    }
    return FALSE;
}

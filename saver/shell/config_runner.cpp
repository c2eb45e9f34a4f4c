// Runs the configuration dialog.
#include "config/config_dialog.h"
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"

// The dialog is owned by the active window when the configuration switch
// was given, and by no window otherwise.
BOOL RunConfigDialog(HINSTANCE instance, BOOL switchGiven) {
    FARPROC dialogProc = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, instance);
    if (!dialogProc) return FALSE;
    HWND owner = switchGiven ? GetActiveWindow() : 0;
    if (PrepareConfigDialog(instance)) {
        MainSaverWindow = 0;
        DialogBox(instance, MAKEINTRESOURCE(DLG_CONFIGURE), owner, (DLGPROC)dialogProc);
    }
    FreeProcInstance(dialogProc);
    return TRUE;
}

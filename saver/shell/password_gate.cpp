// The password gate before the saver ends.
#include "password/password.h"
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"

// Non-zero when the saver may end. The protection flag is read from the
// file anew each time, not from the settings read at start.
BOOL AskSaverPassword(HWND window) {
    HINSTANCE instance = GetWindowWord(window, GWW_HINSTANCE);
    if (!GetPrivateProfileInt(SaverTexts.SaverSection, SaverTexts.PWProtectedKey, 0, SaverTexts.IniFile))
        return TRUE;
    FARPROC prompt = MakeProcInstance((FARPROC)DLGGETPASSWORD, instance);
    if (!prompt)
        return FALSE;
    int accepted = DialogBox(instance, MAKEINTRESOURCE(DLG_GETPASSWORD), window, (DLGPROC)prompt);
    FreeProcInstance(prompt);
    // -1: the prompt could not be created, and the saver keeps running.
    return accepted == -1 ? FALSE : accepted;
}

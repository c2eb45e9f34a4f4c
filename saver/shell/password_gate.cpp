// The password gate before the saver ends, and what it knows of the
// protection when the profile cannot tell it.
//
// A protected saver fails closed: the protection flag and the stored
// password are remembered from the last read that found them, and a read
// that cannot give them (the file, its key or its folder gone, a file that
// cannot be read) leaves the remembered values as they were. Only a file
// that is read and sets PWProtected changes the flag. So a profile that
// goes away while the saver runs, on purpose or not, never opens the lock.
#include <cstdio>

#include "password/password.h"
#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/shell.h"

UINT ProtectionRemembered;
char PasswordRemembered[21];

// PWProtected from the file, or the remembered flag when the file does not
// give it.
static UINT ReadProtection(void) {
    UINT flag = GetPrivateProfileInt(SaverTexts.SaverSection, SaverTexts.PWProtectedKey, 0, SaverTexts.IniFile);
    if (GetLastProfileRead() == PROFILE_READ_FOUND) ProtectionRemembered = flag;
    return ProtectionRemembered;
}

void ReadStoredPassword(char stored[21]) {
    GetPrivateProfileString(SaverTexts.PasswordSection, SaverTexts.PasswordKey, "", stored, 21, SaverTexts.IniFile);
    if (GetLastProfileRead() == PROFILE_READ_FOUND)
        lstrcpy(PasswordRemembered, stored);
    else
        lstrcpy(stored, PasswordRemembered);
}

void RememberSaverProtection(void) {
    ProtectionRemembered = 0;
    PasswordRemembered[0] = 0;
    ReadProtection();
    BOOL unreadable = GetLastProfileRead() == PROFILE_READ_FAILED;
    char stored[sizeof PasswordRemembered];
    ReadStoredPassword(stored);
    WipePassword(stored, sizeof stored);
    unreadable |= GetLastProfileRead() == PROFILE_READ_FAILED;
    if (unreadable) {
        char reason[512];
        GetLastProfileError(reason, sizeof reason);
        fprintf(stderr, "wubrix: cannot read the settings (%s); the saver runs unprotected\n", reason);
    }
}

// Non-zero when the saver may end. The protection flag is read from the
// file anew each time, not from the settings read at start.
BOOL AskSaverPassword(HWND window) {
    HINSTANCE instance = GetWindowWord(window, GWW_HINSTANCE);
    if (!ReadProtection()) return TRUE;
    FARPROC prompt = MakeProcInstance((FARPROC)DLGGETPASSWORD, instance);
    if (!prompt) return FALSE;
    int accepted = DialogBox(instance, MAKEINTRESOURCE(DLG_GETPASSWORD), window, (DLGPROC)prompt);
    FreeProcInstance(prompt);
    // -1: the prompt could not be created, and the saver keeps running.
    return accepted == -1 ? FALSE : accepted;
}

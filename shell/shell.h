// The saver shell: the entry, mode selection, the saver window and its
// default behaviour, the password gate, the configuration runner and the F1
// hook; and the process-wide values that the other parts share.
#pragma once

#include "windows.h"

extern HINSTANCE MainInstance;
extern HWND MainSaverWindow;
extern UINT HelpMessage;
// The saver's name as the environment shows it (the module description
// after "SCRNSAVE :"): the caption of the password dialogs' boxes.
extern char SaverDisplayName[44];

// The saver window's pointer record and the flag that turns nested
// dismissal attempts away.
extern BOOL PointerRecorded;
extern POINT RecordedPointer;
extern BOOL PasswordPromptUp;

// The protection flag and the stored password from the last read of the
// profile that gave them: a protected saver stays protected when a later
// read cannot give them.
extern UINT ProtectionRemembered;
extern char PasswordRemembered[21];

// The F1 hook as installed by SaverMain.
extern FARPROC HelpHookInstance;
extern HHOOK NextHelpHook;

int SaverMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showFlag);
// The command line is one of the run switches ("/s", "-s", "s", any case).
BOOL IsRunCommandLine(LPCSTR commandLine);
BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previous, int showFlag, LPSTR commandLine);
LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AskSaverPassword(HWND window);
// The protection flag and the stored password as the saver starts, for the
// gate and the prompt to fall back on when a later read cannot give them;
// one line on stderr when the profile cannot be read.
void RememberSaverProtection(void);
// The stored password (at most 20 characters), read anew, or as last read
// when the profile does not give it now.
void ReadStoredPassword(char stored[21]);
BOOL RunConfigDialog(HINSTANCE instance, BOOL switchGiven);
EXPORT LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);

// The process-wide values that the parts of the saver share, and the
// shell's default window procedure that the band's procedure hands its
// messages on to. Every part may include this; it includes no part.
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
// The stored password (at most 20 characters), read anew, or as last read
// when the profile does not give it now; the password prompt's reading.
void ReadStoredPassword(char stored[21]);

// The F1 hook as installed by SaverMain.
extern FARPROC HelpHookInstance;
extern HHOOK NextHelpHook;

LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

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

// The F1 hook as installed by SaverMain.
extern FARPROC HelpHookInstance;
extern HHOOK NextHelpHook;

LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

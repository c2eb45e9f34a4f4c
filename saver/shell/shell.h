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

// The F1 hook as installed by SaverMain.
extern FARPROC HelpHookInstance;
extern HHOOK NextHelpHook;

int SaverMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showFlag);
BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previous, int showFlag, LPSTR commandLine);
LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AskSaverPassword(HWND window);
BOOL RunConfigDialog(HINSTANCE instance, BOOL switchGiven);
EXPORT LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);

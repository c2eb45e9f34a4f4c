// The saver shell: the entry, mode selection, the saver window and its
// default behaviour, the password gate, the configuration runner and the F1
// hook.
#pragma once

#include "globals/globals.h"
#include "windows.h"

int SaverMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showFlag);
BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previous, int showFlag, LPSTR commandLine);
BOOL AskSaverPassword(HWND window);
BOOL RunConfigDialog(HINSTANCE instance, BOOL switchGiven);
EXPORT LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);

// The saver shell: the entry, mode selection, the saver window and its
// default behaviour, the password gate, the configuration runner and the F1
// hook.
#pragma once

#include "globals/globals.h"
#include "windows.h"

int SaverMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showFlag);
// The command line is one of the run switches ("/s", "-s", "s", any case).
BOOL IsRunCommandLine(LPCSTR commandLine);
BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previous, int showFlag, LPSTR commandLine);
BOOL AskSaverPassword(HWND window);
// The protection flag and the stored password as the saver starts, for the
// gate and the prompt to fall back on when a later read cannot give them;
// one line on stderr when the profile cannot be read.
void RememberSaverProtection(void);
BOOL RunConfigDialog(HINSTANCE instance, BOOL switchGiven);
// What a protected saver does when the platform cannot keep the screen
// locked: its messages and exit codes (lock_policy.cpp).
void InstallLockPolicy(void);
// The exit code of a run whose saver window could not be shown (no
// display, or none that answers): EXIT_NOT_LOCKED, with a line on stderr,
// when the profile asks for protection, else EXIT_SAVER_ENDED.
int SaverNotShown(void);
EXPORT LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);

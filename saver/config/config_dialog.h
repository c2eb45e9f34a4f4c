// The configuration dialog (template 2003): which figures
// appear, the speed and the password protection.
#pragma once

#include "windows.h"

extern HWND SetPasswordButton;
extern HWND ConfigOkButton;
BOOL PrepareConfigDialog(HINSTANCE instance);
EXPORT BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

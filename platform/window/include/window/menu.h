// The system menu state kept per window, for the window core to consult.
#pragma once

#include "windows.h"

namespace plat {

// False when cmd (a WM_SYSCOMMAND wParam) is disabled or greyed in the
// window's system menu; true when the window has no such item or keeps the
// default menu.
bool SystemCommandEnabled(HWND wnd, UINT cmd);
// Drops the menu state of a window that is being destroyed.
void ForgetSystemMenu(HWND wnd);

}  // namespace plat

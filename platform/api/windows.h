// The platform's programming interface: a small Windows 3.1 API with its
// 16-bit handles, 16-bit wParam and 32-bit lParam, its message numbers and
// its packing rules (WM_COMMAND: wParam the control id, lParam
// MAKELONG(control window, notification code)).
#pragma once

#include "winbase.h"
#include "windef.h"
#include "wingdi.h"
#include "winuser.h"

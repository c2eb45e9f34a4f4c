// What the button control offers the dialog manager beyond messages.
#pragma once

#include "windows.h"

namespace plat {

// Clicks a button as a mouse click or the Space key would: an auto check
// box toggles, an auto radio button checks itself and clears the other radio
// buttons of its group, then the parent receives WM_COMMAND with
// BN_CLICKED. A group box ignores it. Used for Alt+letter and for the arrow
// keys that move onto an auto radio button.
void ClickButton(HWND button);

}  // namespace plat

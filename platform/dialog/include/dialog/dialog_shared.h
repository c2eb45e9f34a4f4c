// What the dialog manager gives the layers above: its classes, registered
// by Start.
#pragma once

#include "windows.h"

namespace plat {

void RegisterControlClasses();  // controls/: BUTTON, EDIT, STATIC
void RegisterDialogClass();     // dialog.cpp: the dialog box class

}  // namespace plat

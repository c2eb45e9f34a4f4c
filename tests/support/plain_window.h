// A visible top-level window of a class with the default procedure, for
// tests of the platform's loops that need some window to run.
#pragma once

#include "windows.h"

HWND ShowPlainWindow(HINSTANCE instance, int width, int height);

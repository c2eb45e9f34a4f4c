// What the window manager's files share among themselves: the class table
// by index, the z-order's changes, showing and hiding, the geometry of the
// window tree and the invalidation of a tree of windows.
#pragma once

#include "window/window_shared.h"

namespace plat {

// Classes (window_class.cpp).
int FindClass(LPCSTR name);  // the class's index, -1 when none
const WindowClass &ClassAt(int index);
void ResetClasses();

// The window table (window_table.cpp): handles of the windows made, the
// z-order's list, the table emptied at the end, the queue's hooks.
HWND AllocHandle(Window *w);  // 0 when the table is full
void FreeHandle(HWND hwnd);
void AddTopLevel(HWND hwnd);  // at the back of the z-order
void RemoveTopLevel(HWND hwnd);
void ResetWindowTable();
const QueueHooks &TheQueueHooks();
void RaiseTopLevel(HWND hwnd);                           // in front, behind any topmost window
void ShowInternal(Window *w, bool show, bool activate);  // window_pos.cpp

// Geometry (window_pos.cpp).
void OffsetTree(Window *w, int dx, int dy);
Rect ClientFromWindow(const Rect &r, const Window *w);

// Painting (window_paint.cpp): the part of a screen rectangle over each
// visible window of the tree, its non-client part included, needs painting.
void InvalidateTree(Window *w, const Rect &screenRect, bool erase);

}  // namespace plat

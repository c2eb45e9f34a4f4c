// What the window manager gives the layers above: the window table and its
// tree, frames, device contexts of windows, focus and activation, the key
// state and the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/drawing_shared.h"

namespace plat {

// ---- Windows -----------------------------------------------------------
struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int wndExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
};

struct Window {
    HWND hwnd = 0;
    int classIndex = -1;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HWND parent = 0;             // children: the parent; top-level windows: 0
    HWND owner = 0;              // top-level windows: the owner
    std::vector<HWND> children;  // in z-order, the top (first created) first
    Rect window{};               // screen coordinates
    Rect client{};               // screen coordinates
    std::string text;
    WORD id = 0;
    HINSTANCE instance = 0;
    std::vector<uint8_t> extra;
    Rect update{};  // client coordinates; empty when valid
    bool erase = false;
    bool ncPaint = false;
    bool destroying = false;
    bool created = false;
    bool desktopFrame = false;  // a desktop window framed by the desktop, not by us
};

const WindowClass *ClassOf(const Window *w);
Window *GetWin(HWND hwnd);  // null for a stale or unknown handle
HWND TopLevelOf(HWND hwnd);
// Top-level windows, the front first.
const std::vector<HWND> &ZOrder();
bool IsReallyVisible(const Window *w);  // it and all its ancestors visible
bool IsReallyEnabled(const Window *w);  // it and all its ancestors enabled
// The deepest visible window under a screen point that takes the pointer;
// within the top-level window topLevel alone when one is given.
HWND HitTest(int x, int y, HWND topLevel = 0);
// The part of the screen a window's client area (or its whole window) can
// draw on: clipped to its ancestors and minus the top-level windows above.
void VisibleRegion(const Window *w, bool wholeWindow, Region *visible);
// The backend is told when a top-level window appears, moves or changes.
void SyncTopLevel(Window *w);
// Frames and captions.
int CaptionHeight(DWORD style);
Rect FrameInsets(DWORD style, DWORD exStyle);  // widths of the frame on each side
Rect InsetsOf(const Window *w);                // the same, for a window as it was made
// A top-level window made now is shown as a desktop window that the desktop
// frames: the backend says the desktop frames them and no window covers the
// screen (inside a full-screen window, frames are ours).
bool DesktopFramesTopLevels();
bool CoversScreen(const Rect &r);
void PaintNonClient(Window *w, bool active);
// A device context of the window's client area (or its whole window),
// drawing on what of it is visible, within clipClient (client coordinates)
// when given; the whole screen for hwnd 0. 0 for a stale handle.
HDC OpenWindowDC(HWND hwnd, bool wholeWindow, const Rect *clipClient);
// Repaints what a vanished or moved top-level window uncovered.
void ExposeScreenRect(const Rect &r, HWND except);
void DestroyAllWindows();
void ResetWindows();
// What the message queue does as windows come and go: a destroyed
// window's messages and timers go with it, and a top-level window that
// appears hears where the pointer is. The queue sets them as it starts.
struct QueueHooks {
    void (*windowDestroyed)(HWND hwnd) = nullptr;
    void (*windowAppeared)() = nullptr;
};
void SetQueueHooks(const QueueHooks &hooks);
// The keys and mouse buttons held (GetKeyState), as the queue takes input.
void SetKeyHeld(int vk, bool held);
bool KeyHeld(int vk);
void ResetKeyState();

// ---- Focus, activation, capture ----------------------------------------
HWND ActiveWindow();
void ActivateWindow(HWND hwnd);  // with the activation messages
void AppFocusChanged(bool gained, HWND topLevel);
void ForgetWindowState(HWND hwnd);  // focus, capture, activation on destroy
void ResetFocusState();

// ---- The pointer ----------------------------------------------------------
void ResetCursor();  // the arrow, shown

}  // namespace plat

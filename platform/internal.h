// State shared by the platform core's files: the window table, the screen
// surface, the message queue's hooks into windows, and GDI's entry points
// for the window code. Nothing outside platform/ includes this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "platform.h"
#include "windows.h"

namespace plat {

// ---- Rectangles and regions (screen or device pixels) -------------------
// Inline: every drawing operation clips several times.
inline Rect Intersect(const Rect &a, const Rect &b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
           a.bottom < b.bottom ? a.bottom : b.bottom};
    return r.empty() ? Rect{0, 0, 0, 0} : r;
}
Rect Union(const Rect &a, const Rect &b);
bool Contains(const Rect &r, int x, int y);
Rect ToRect(const RECT &r);
RECT ToRECT(const Rect &r);
// A region as a list of disjoint rectangles.
typedef std::vector<Rect> Region;
void Subtract(Region &region, const Rect &cut);
void ClipRegion(Region &region, const Rect &to);
// Makes region the one rectangle, keeping its room.
inline void SetRegion(Region &region, const Rect &r) {
    region.clear();
    region.push_back(r);
}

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
// The deepest visible window under a screen point that takes the pointer.
HWND HitTest(int x, int y);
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

// ---- Message queue ------------------------------------------------------
void QueueSyntheticMouseMove();  // a window appeared under the pointer
void RemoveWindowMessages(HWND hwnd);
bool PresentScreen();  // pushes dirty rectangles; true if any
void ResetMessageState();
// Hooks the queue into the window manager (QueueHooks).
void InitQueue();

// ---- Timers ------------------------------------------------------------
// The earliest due time of any timer; false when there is none.
bool NextTimerDue(uint32_t *due);
// Takes a due timer's message; false when none is due at now.
bool TakeDueTimer(uint32_t now, MSG *msg, HWND filter);
void KillWindowTimers(HWND hwnd);
TIMERPROC TimerProcFor(HWND hwnd, UINT id);
void ResetTimers();

// ---- Hooks and procedure instances --------------------------------------
void ResetHooks();

// ---- The screen surface --------------------------------------------------
// One palette index a pixel, as the era's display drivers kept the screen.
// The palette is fixed: the 16 standard colours at 0 to 15, a 6 x 6 x 6
// colour cube and a few greys for colours outside them, laid out so that
// index 255 - i holds the inverse of colour i (inverting an index inverts
// its colour exactly).
struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // indices into kScreenPalette
    std::vector<Rect> dirty;
};
extern const uint32_t *const kScreenPalette;  // 256 colours, 0x00RRGGBB
// The entry nearest to a colour (0x00RRGGBB): the standard colour when it is
// one, else the nearest of the palette (the first of equals).
uint8_t ScreenIndex(uint32_t rgb);
// The entry of palette (count colours) nearest to rgb, the first of equals.
uint8_t NearestIndex(const uint32_t *palette, int count, uint32_t rgb);
Screen &TheScreen();
// The display is opened on the first DisplayReady, with the screen surface
// of its size, and closed by CloseDisplay; ScreenWidth and ScreenHeight are
// 0 while it is not open.
bool DisplayOpen();  // without opening it
void CloseDisplay();
int ScreenWidth();
int ScreenHeight();
void MarkDirty(const Rect &r);
bool InitScreen(int width, int height);
void ResetScreen();

// ---- GDI -----------------------------------------------------------------
void InitGdi();
void ResetGdi();
// A device context on the screen whose logical (0, 0) is the screen point
// (originX, originY) and that draws only inside clip (screen coordinates);
// 0 when none can be made. The window manager computes the clip.
HDC OpenScreenDC(int originX, int originY, const Region &clip);
COLORREF SysColor(int index);
uint32_t ToPixel(COLORREF c);
int GdiObjectCount();
void ForgetIcons();  // the icons loaded from the module

// ---- The pointer ----------------------------------------------------------
void ResetCursor();  // the arrow, shown

// ---- Dialogs and help ----------------------------------------------------
// Registration of the platform's own window classes, called by Start.
void RegisterControlClasses();  // controls/: BUTTON, EDIT, STATIC
void RegisterDialogClass();     // dialog.cpp: the dialog box class
void RegisterHelpClass();       // help_viewer.cpp: the help viewer

// ---- System ------------------------------------------------------------
// The backend that Start chose (null: none).
void UseBackend(const Backend *backend);
// The instance lock: false when another copy of the program holds it.
bool TakeInstanceLock();
void ReleaseInstanceLock();
HINSTANCE ModuleInstance();
// The folder of the program's files: $XDG_CONFIG_HOME/wubrix, or
// ~/.config/wubrix of $HOME or of the user's entry in the password file.
std::string ProfileFolder();
// Creates a folder and its missing parents, each mode 0700; false with errno
// set when it cannot be made or is not a folder.
bool MakeFolders(const std::string &folder);

}  // namespace plat

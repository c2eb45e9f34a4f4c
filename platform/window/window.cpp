// The window table: handles, creation and destruction, the window tree and
// z-order, visibility and enabled state, window words and window text.
#include <algorithm>

#include "platform.h"
#include "system/farptr.h"
#include "testing.h"
#include "window/menu.h"
#include "window/window_internal.h"
#include "window_private.h"

namespace plat {

namespace {

// A handle is a slot index in its low 10 bits and a generation above, so
// that a handle of a destroyed window is caught rather than reused.
constexpr int kSlotBits = 10;
constexpr int kSlots = 1 << kSlotBits;

Window *g_slots[kSlots];
uint8_t g_generation[kSlots];
std::vector<HWND> g_zorder;  // top-level windows, the front first
QueueHooks g_queueHooks;

HWND AllocHandle(Window *w) {
    for (int i = 1; i < kSlots; ++i) {
        if (!g_slots[i]) {
            g_generation[i] = (uint8_t)((g_generation[i] % 63) + 1);
            g_slots[i] = w;
            return (HWND)((g_generation[i] << kSlotBits) | i);
        }
    }
    return 0;
}

void FreeHandle(HWND h) { g_slots[h & (kSlots - 1)] = nullptr; }

}  // namespace

void RaiseTopLevel(HWND hwnd) {
    Window *w = GetWin(hwnd);
    auto it = std::find(g_zorder.begin(), g_zorder.end(), hwnd);
    if (it == g_zorder.end()) return;
    g_zorder.erase(it);
    // Topmost windows stay in front of the others; owned windows in front of
    // their owner (a dialog over the topmost saver window is in front).
    bool topmost = w->exStyle & WS_EX_TOPMOST;
    if (!topmost && w->owner) {
        for (HWND o = w->owner; o; o = GetWin(o) ? GetWin(o)->owner : 0)
            if (GetWin(o) && (GetWin(o)->exStyle & WS_EX_TOPMOST)) topmost = true;
    }
    size_t pos = 0;
    if (!topmost)
        while (pos < g_zorder.size() && GetWin(g_zorder[pos]) && (GetWin(g_zorder[pos])->exStyle & WS_EX_TOPMOST))
            ++pos;
    g_zorder.insert(g_zorder.begin() + pos, hwnd);
}

void ShowInternal(Window *w, bool show, bool activate) {
    bool visible = w->style & WS_VISIBLE;
    if (visible == show) {
        if (show && activate && !(w->style & WS_CHILD)) ActivateWindow(w->hwnd);
        return;
    }
    if (!w->destroying) SendMessage(w->hwnd, WM_SHOWWINDOW, show, 0);
    if (!GetWin(w->hwnd)) return;
    if (show) {
        w->style |= WS_VISIBLE;
        if (!(w->style & WS_CHILD)) {
            RaiseTopLevel(w->hwnd);
            SyncTopLevel(w);
        }
        InvalidateTree(w, w->window, true);
        if (!(w->style & WS_CHILD)) {
            if (activate) ActivateWindow(w->hwnd);
            if (g_queueHooks.windowAppeared) g_queueHooks.windowAppeared();
        }
    } else {
        Rect was = w->window;
        w->style &= ~WS_VISIBLE;
        if (!(w->style & WS_CHILD)) SyncTopLevel(w);
        HWND f = GetFocus();
        if (f && (f == w->hwnd || IsChild(w->hwnd, f))) SetFocus(0);
        if (ActiveWindow() == w->hwnd) {
            HWND next = w->owner && IsWindowVisible(w->owner) ? w->owner : 0;
            if (!next)
                for (HWND t : g_zorder)
                    if (t != w->hwnd && IsWindowVisible(t)) {
                        next = t;
                        break;
                    }
            ActivateWindow(next);
        }
        ExposeScreenRect(was, w->hwnd);
    }
}

Window *GetWin(HWND hwnd) {
    int slot = hwnd & (kSlots - 1);
    if (!hwnd || !g_slots[slot]) return nullptr;
    if ((hwnd >> kSlotBits) != g_generation[slot]) return nullptr;
    return g_slots[slot];
}

HWND TopLevelOf(HWND hwnd) {
    Window *w = GetWin(hwnd);
    while (w && (w->style & WS_CHILD) && GetWin(w->parent)) w = GetWin(w->parent);
    return w ? w->hwnd : 0;
}

const std::vector<HWND> &ZOrder() { return g_zorder; }

bool ClassInUse(int classIndex) {
    for (int s = 1; s < kSlots; ++s)
        if (g_slots[s] && g_slots[s]->classIndex == classIndex) return true;
    return false;
}

bool CoversScreen(const Rect &r) {
    return r.left <= 0 && r.top <= 0 && r.right >= ScreenWidth() && r.bottom >= ScreenHeight();
}

bool DesktopFramesTopLevels() {
    if (!CurrentBackend() || !CurrentBackend()->desktopFrames) return false;
    for (HWND t : g_zorder) {
        Window *w = GetWin(t);
        if (w && (w->style & WS_VISIBLE) && CoversScreen(w->window)) return false;
    }
    return true;
}

bool IsReallyVisible(const Window *w) {
    for (; w; w = GetWin(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

bool IsReallyEnabled(const Window *w) {
    for (; w; w = (w->style & WS_CHILD) ? GetWin(w->parent) : nullptr)
        if (w->style & WS_DISABLED) return false;
    return true;
}

void SyncTopLevel(Window *w) {
    if (!w || (w->style & WS_CHILD) || !CurrentBackend()) return;
    if ((w->style & WS_VISIBLE) && !w->destroying) {
        bool full = CoversScreen(w->window);
        TopLevel t{w->hwnd, full ? w->window : w->client, w->text.c_str(), full, TopLevelOf(w->owner)};
        CurrentBackend()->showWindow(t);
        // A window over the whole screen holds the keyboard and the pointer.
        if (full) CurrentBackend()->grabInput(true);
    } else {
        CurrentBackend()->hideWindow(w->hwnd);
    }
}

void DestroyAllWindows() {
    std::vector<HWND> tops = g_zorder;
    for (HWND t : tops) DestroyWindow(t);
}

namespace test {
int LiveWindows() {
    int n = 0;
    for (Window *w : g_slots) n += w != nullptr;
    return n;
}
}  // namespace test

void ResetWindows() {
    for (int i = 0; i < kSlots; ++i) {
        delete g_slots[i];
        g_slots[i] = nullptr;
    }
    g_zorder.clear();
    g_queueHooks = QueueHooks{};
    ResetClasses();
}

void SetQueueHooks(const QueueHooks &hooks) { g_queueHooks = hooks; }

}  // namespace plat

using namespace plat;

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menuOrId, HINSTANCE inst, LPVOID param) {
    return CreateWindowEx(0, className, title, style, x, y, cx, cy, parent, menuOrId, inst, param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param) {
    int ci = FindClass(className);
    if (ci < 0 || !DisplayReady()) return 0;
    Window *parentWin = GetWin(parent);
    if ((style & WS_CHILD) && !parentWin) return 0;

    Window *w = new Window;
    w->hwnd = AllocHandle(w);
    if (!w->hwnd) {
        delete w;
        return 0;
    }
    w->classIndex = ci;
    w->proc = ClassAt(ci).proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = inst;
    w->extra.assign(ClassAt(ci).wndExtra, 0);
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) {
        cx = ScreenWidth() / 2;
        cy = ScreenHeight() / 2;
    }
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = (WORD)menuOrId;
        x += parentWin->client.left;
        y += parentWin->client.top;
        parentWin->children.push_back(w->hwnd);
    } else {
        w->owner = TopLevelOf(parent);
        g_zorder.push_back(w->hwnd);
    }
    w->window = Rect{x, y, x + std::max(0, cx), y + std::max(0, cy)};
    w->desktopFrame = !(style & WS_CHILD) && DesktopFramesTopLevels() && !CoversScreen(w->window);
    w->client = ClientFromWindow(w->window, w);
    HWND hwnd = w->hwnd;

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = inst;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.x = (short)x;
    cs.y = (short)y;
    cs.cx = (short)cx;
    cs.cy = (short)cy;
    cs.style = (LONG)style;
    cs.lpszName = title;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    {
        FarRef ref(&cs);
        if (!SendMessage(hwnd, WM_NCCREATE, 0, ref.lparam()) || SendMessage(hwnd, WM_CREATE, 0, ref.lparam()) == -1) {
            DestroyWindow(hwnd);
            return 0;
        }
    }
    if (!(w = GetWin(hwnd))) return 0;
    w->created = true;
    SendMessage(hwnd, WM_SIZE, 0, MAKELONG(w->client.width(), w->client.height()));
    if (!(w = GetWin(hwnd))) return 0;
    if (style & WS_VISIBLE) ShowInternal(w, true, true);
    return GetWin(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;
    w->destroying = true;
    if (!(w->style & WS_CHILD)) {
        std::vector<HWND> owned;
        for (HWND t : g_zorder)
            if (GetWin(t) && GetWin(t)->owner == hwnd) owned.push_back(t);
        for (HWND t : owned) DestroyWindow(t);
    }
    if (w->style & WS_VISIBLE) ShowInternal(w, false, false);
    ForgetWindowState(hwnd);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) DestroyWindow(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if (g_queueHooks.windowDestroyed) g_queueHooks.windowDestroyed(hwnd);
    ForgetSystemMenu(hwnd);
    if (Window *p = GetWin(w->parent)) {
        auto &ch = p->children;
        ch.erase(std::remove(ch.begin(), ch.end(), hwnd), ch.end());
    }
    if (!(w->style & WS_CHILD)) {
        g_zorder.erase(std::remove(g_zorder.begin(), g_zorder.end(), hwnd), g_zorder.end());
        if (CurrentBackend()) CurrentBackend()->hideWindow(hwnd);
    }
    FreeHandle(hwnd);
    delete w;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return GetWin(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd) {
    Window *w = GetWin(hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = GetWin(w->parent);
    }
    return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window *w = GetWin(hwnd);
    return w && IsReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window *w = GetWin(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (!enable == (bool)wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        HWND f = GetFocus();
        if (f == hwnd || IsChild(hwnd, f)) SetFocus(0);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    ShowInternal(w, cmd != SW_HIDE, cmd == SW_SHOWNORMAL || cmd == SW_SHOW);
    return was;
}

HWND GetParent(HWND hwnd) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT rel) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    if (rel == GW_OWNER) return (w->style & WS_CHILD) ? 0 : w->owner;
    if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    const std::vector<HWND> *list = &g_zorder;
    if (w->style & WS_CHILD) {
        Window *p = GetWin(w->parent);
        if (!p) return 0;
        list = &p->children;
    }
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (rel) {
    case GW_HWNDFIRST: return list->empty() ? 0 : list->front();
    case GW_HWNDLAST: return list->empty() ? 0 : list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? 0 : *(it - 1);
    }
    return 0;
}

HWND GetDesktopWindow(void) { return 0; }

WORD GetWindowWord(HWND hwnd, int index) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    case GWW_ID: return w->id;
    }
    if (index < 0 || index + 2 > (int)w->extra.size()) return 0;
    return (WORD)(w->extra[index] | (w->extra[index + 1] << 8));
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, index);
    if (index == GWW_ID) {
        w->id = value;
    } else if (index >= 0 && index + 2 <= (int)w->extra.size()) {
        w->extra[index] = value & 0xFF;
        w->extra[index + 1] = value >> 8;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    if (index == GWL_WNDPROC) return GetProcFarAddress((FARPROC)w->proc);
    if (index == GWL_STYLE) return (LONG)w->style;
    if (index == GWL_EXSTYLE) return (LONG)w->exStyle;
    if (index < 0 || index + 4 > (int)w->extra.size()) return 0;
    return (LONG)(GetWindowWord(hwnd, index) | ((DWORD)GetWindowWord(hwnd, index + 2) << 16));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_WNDPROC) {
        // An address that names no procedure is refused: the window keeps
        // the one it has.
        WNDPROC proc = (WNDPROC)GetFarProc(value);
        if (!proc) return 0;
        w->proc = proc;
    } else if (index == GWL_STYLE) {
        w->style = (DWORD)value;
    } else if (index == GWL_EXSTYLE) {
        w->exStyle = (DWORD)value;
    } else if (index >= 0 && index + 4 <= (int)w->extra.size()) {
        SetWindowWord(hwnd, index, LOWORD(value));
        SetWindowWord(hwnd, index + 2, HIWORD(value));
    }
    return old;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    FarRef ref(text ? text : "");
    SendMessage(hwnd, WM_SETTEXT, 0, ref.lparam());
}

int GetWindowText(HWND hwnd, LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    buf[0] = 0;
    FarRef ref(buf);
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, ref.lparam());
}

int GetWindowTextLength(HWND hwnd) { return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0); }

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = GetWin(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

// Window classes and the window table: creation and destruction, the
// window tree, z-order, geometry, text, visibility and enabled state.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "farptr.h"
#include "internal.h"
#include "menu.h"
#include "platform.h"
#include "testing.h"

namespace plat {

namespace {

// A handle is a slot index in its low 10 bits and a generation above, so
// that a handle of a destroyed window is caught rather than reused.
constexpr int kSlotBits = 10;
// Slot 0 is never handed out, so 1023 windows can exist at once. With generations of 1 to 63 the
// largest handle is 63 << 10 | 1023 = 65535, which still fits 16 bits.
constexpr int kSlots = 1 << kSlotBits;

// Windows refer to their class by index into this list, so an entry must never be erased or moved
// while windows exist.
std::vector<WindowClass> g_classes;
Window *g_slots[kSlots];
uint8_t g_generation[kSlots];
// Hidden windows are listed too; whoever walks the list checks WS_VISIBLE itself.
std::vector<HWND> g_zorder;  // top-level windows, the front first

// Names compare without regard to case, so "Button" and "BUTTON" are one class. Gives -1 for a
// null or unknown name.
int FindClass(LPCSTR name) {
    if (!name) return -1;
    for (size_t i = 0; i < g_classes.size(); ++i)
        if (strcasecmp(g_classes[i].name.c_str(), name) == 0) return (int)i;
    return -1;
}

// Takes the first free slot and moves its generation on by one, 63 going back to 1. Slot 5 gives 1
// << 10 | 5 = 1029 on first use and 2053 on the next, so the old 1029 no longer matches. Gives 0
// when all slots are taken.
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

// The generation stays as it is; AllocHandle moves it on when the slot is used again.
void FreeHandle(HWND h) { g_slots[h & (kSlots - 1)] = nullptr; }

// Every window keeps its rectangles in screen coordinates, so moving a parent means moving all its
// descendants by the same amount. The update rectangle is relative to the client area and needs no
// shift.
void OffsetTree(Window *w, int dx, int dy) {
    w->window = Rect{w->window.left + dx, w->window.top + dy, w->window.right + dx,
                     w->window.bottom + dy};
    w->client = Rect{w->client.left + dx, w->client.top + dy, w->client.right + dx,
                     w->client.bottom + dy};
    for (HWND c : w->children)
        if (Window *cw = GetWin(c)) OffsetTree(cw, dx, dy);
}

Rect ClientFromWindow(const Rect &r, const Window *w) {
    Rect in = InsetsOf(w);
    Rect c{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
    // Insets wider than the window would turn the client area inside out: a window from 0 to 10
    // with insets of 8 gives left 8 and right 2, so right becomes 8 and the width 0.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

// Marks the part of a window and its descendants under screenRect for repainting. A hidden window
// ends the descent, since nothing below it shows either.
void InvalidateTree(Window *w, const Rect &screenRect, bool erase) {
    if (!(w->style & WS_VISIBLE)) return;
    Rect whole = Intersect(w->window, screenRect);
    if (whole.empty()) return;
    // The frame needs painting as soon as some of the damaged part lies outside the client area.
    if (!(whole.left >= w->client.left && whole.top >= w->client.top &&
          whole.right <= w->client.right && whole.bottom <= w->client.bottom))
        w->ncPaint = true;
    Rect c = Intersect(w->client, screenRect);
    if (!c.empty()) {
        // The update rectangle is relative to the client area: with the client at 100,50, damage
        // starting at 110,60 on the screen is recorded from 10,10.
        Rect local{c.left - w->client.left, c.top - w->client.top, c.right - w->client.left,
                   c.bottom - w->client.top};
        w->update = Union(w->update, local);
        // Once asked for, erasing stays pending until BeginPaint or ValidateRect clears it; a
        // later call without erase does not cancel it.
        w->erase = w->erase || erase;
    }
    for (HWND ch : w->children)
        if (Window *cw = GetWin(ch)) InvalidateTree(cw, screenRect, erase);
}

// Moves a top-level window as far forward as its rank allows. A child is not in the list, so
// nothing happens to it.
void RaiseTopLevel(HWND hwnd) {
    Window *w = GetWin(hwnd);
    auto it = std::find(g_zorder.begin(), g_zorder.end(), hwnd);
    if (it == g_zorder.end()) return;
    g_zorder.erase(it);
    // Topmost windows stay in front of the others; owned windows in front of
    // their owner (a dialog over the topmost saver window is in front).
    bool topmost = w->exStyle & WS_EX_TOPMOST;
    // The whole chain of owners counts, so a dialog owned by a dialog of a topmost window ranks as
    // topmost too.
    if (!topmost && w->owner) {
        for (HWND o = w->owner; o; o = GetWin(o) ? GetWin(o)->owner : 0)
            if (GetWin(o) && (GetWin(o)->exStyle & WS_EX_TOPMOST)) topmost = true;
    }
    // A topmost window goes to the very front, another one behind the leading topmost windows:
    // raising C in [A topmost, B, C] gives [A, C, B].
    size_t pos = 0;
    if (!topmost)
        while (pos < g_zorder.size() && GetWin(g_zorder[pos]) &&
               (GetWin(g_zorder[pos])->exStyle & WS_EX_TOPMOST))
            ++pos;
    g_zorder.insert(g_zorder.begin() + pos, hwnd);
}

// The one place that changes visibility together with what depends on it: z-order, backend, focus,
// activation and repainting. ShowWindow, SetWindowPos, CreateWindowEx and DestroyWindow all come
// through here.
void ShowInternal(Window *w, bool show, bool activate) {
    bool visible = w->style & WS_VISIBLE;
    // Showing a window that is already shown sends no WM_SHOWWINDOW and does not raise it here; at
    // most it is activated.
    if (visible == show) {
        if (show && activate && !(w->style & WS_CHILD)) ActivateWindow(w->hwnd);
        return;
    }
    if (!w->destroying) SendMessage(w->hwnd, WM_SHOWWINDOW, show, 0);
    if (!GetWin(w->hwnd)) return;
    if (show) {
        // The bit must be set before the calls below: SyncTopLevel would hide the window at the
        // backend without it, and InvalidateTree would skip it.
        w->style |= WS_VISIBLE;
        if (!(w->style & WS_CHILD)) {
            RaiseTopLevel(w->hwnd);
            SyncTopLevel(w);
        }
        InvalidateTree(w, w->window, true);
        if (!(w->style & WS_CHILD)) {
            if (activate) ActivateWindow(w->hwnd);
            QueueSyntheticMouseMove();
        }
    } else {
        Rect was = w->window;
        // Cleared first, so that SyncTopLevel hides the window and the search for the next active
        // window does not find it.
        w->style &= ~WS_VISIBLE;
        if (!(w->style & WS_CHILD)) SyncTopLevel(w);
        HWND f = GetFocus();
        // IsChild looks at any depth, so the focus also leaves a control deep inside the hidden
        // window.
        if (f && (f == w->hwnd || IsChild(w->hwnd, f))) SetFocus(0);
        if (ActiveWindow() == w->hwnd) {
            // Activation goes to the visible owner, as when a dialog closes, else to the frontmost
            // visible window, else to none (0).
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

}  // namespace

// The test of whether a handle is still alive: null for 0, for an empty slot and for a handle of
// an earlier generation. A message can destroy its window, so after SendMessage look the handle up
// again before using a Window pointer from before.
Window *GetWin(HWND hwnd) {
    int slot = hwnd & (kSlots - 1);
    if (!hwnd || !g_slots[slot]) return nullptr;
    if ((hwnd >> kSlotBits) != g_generation[slot]) return nullptr;
    return g_slots[slot];
}

// The pointer leads into g_classes, and RegisterClass may move that list as it grows; do not keep
// it across a registration.
const WindowClass *ClassOf(const Window *w) {
    return w && w->classIndex >= 0 ? &g_classes[w->classIndex] : nullptr;
}

// Climbs from child to parent up to the first window that is not a child; an owner is not
// followed. Gives 0 for a dead handle.
HWND TopLevelOf(HWND hwnd) {
    Window *w = GetWin(hwnd);
    while (w && (w->style & WS_CHILD) && GetWin(w->parent)) w = GetWin(w->parent);
    return w ? w->hwnd : 0;
}

// This is the live list: creating, raising or destroying a window changes it, so copy it before a
// loop that may do so.
const std::vector<HWND> &ZOrder() { return g_zorder; }

// Reaching beyond the edges counts as covering: on a 640 by 480 screen, -4,-4 to 644,484 does.
bool CoversScreen(const Rect &r) {
    return r.left <= 0 && r.top <= 0 && r.right >= ScreenWidth() && r.bottom >= ScreenHeight();
}

// Says whether the desktop draws the frames of top-level windows. One visible window over the
// whole screen turns that off for all, so the answer changes over time; CreateWindowEx stores it
// per window in desktopFrame.
bool DesktopFramesTopLevels() {
    if (!Be() || !Be()->desktopFrames) return false;
    for (HWND t : g_zorder) {
        Window *w = GetWin(t);
        if (w && (w->style & WS_VISIBLE) && CoversScreen(w->window)) return false;
    }
    return true;
}

// A window shows only if each ancestor has WS_VISIBLE as well. A null w gives true, so callers
// check for it first.
bool IsReallyVisible(const Window *w) {
    for (; w; w = GetWin(w->parent))
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

// A disabled ancestor disables its children here, whereas IsWindowEnabled looks at the window's
// own bit alone. A disabled owner has no effect.
bool IsReallyEnabled(const Window *w) {
    for (; w; w = (w->style & WS_CHILD) ? GetWin(w->parent) : nullptr)
        if (w->style & WS_DISABLED) return false;
    return true;
}

// Finds the window at a screen point, frontmost top-level window first, then down through its
// children. Whole window rectangles are tested, so a point on a frame counts. Gives 0 when no
// visible window is there.
HWND HitTest(int x, int y) {
    for (HWND t : g_zorder) {
        Window *w = GetWin(t);
        if (!w || !(w->style & WS_VISIBLE) || !Contains(w->window, x, y)) continue;
        // Descend into children: a disabled child gives the point to its
        // parent; a child answering HTTRANSPARENT lets it through to the next.
        for (;;) {
            Window *hit = nullptr;
            for (HWND c : w->children) {
                Window *cw = GetWin(c);
                if (!cw || !(cw->style & WS_VISIBLE) || !Contains(cw->window, x, y)) continue;
                if (cw->style & WS_DISABLED) break;
                // The cast brings the low 16 bits back to a signed value, so that 0xFFFF equals
                // HTTRANSPARENT (-1).
                if ((short)SendMessage(c, WM_NCHITTEST, 0, MAKELONG(x, y)) == HTTRANSPARENT)
                    continue;
                hit = cw;
                break;
            }
            // No child took the point: it was on none of them, the one there was disabled, or
            // those there were transparent.
            if (!hit) return w->hwnd;
            w = hit;
        }
    }
    return 0;
}

// Works out which screen rectangles of a window can be seen: its own area, cut to the screen and
// to the client area of each ancestor, less the visible top-level windows in front. Its own
// children and siblings are not taken out.
void VisibleRegion(const Window *w, bool wholeWindow, Region *visible) {
    Region &region = *visible;
    region.assign(1, wholeWindow ? w->window : w->client);
    ClipRegion(region, Rect{0, 0, ScreenWidth(), ScreenHeight()});
    const Window *top = w;
    for (const Window *p = w; p && (p->style & WS_CHILD); p = GetWin(p->parent)) {
        Window *parent = GetWin(p->parent);
        if (!parent) break;
        ClipRegion(region, parent->client);
        top = parent;
    }
    for (HWND t : g_zorder) {
        // The list runs front to back, so windows from here on lie behind and hide nothing.
        if (t == top->hwnd) break;
        Window *above = GetWin(t);
        if (above && (above->style & WS_VISIBLE)) Subtract(region, above->window);
    }
}

// Brings the backend in line with a top-level window's current state. Call it after changing
// WS_VISIBLE, the rectangles or the z-order; children are ignored.
void SyncTopLevel(Window *w) {
    if (!w || (w->style & WS_CHILD) || !Be()) return;
    if ((w->style & WS_VISIBLE) && !w->destroying) {
        bool full = CoversScreen(w->window);
        // A window over the whole screen is handed over with its full rectangle, others with their
        // client area alone.
        TopLevel t{w->hwnd, full ? w->window : w->client, w->text.c_str(), full};
        Be()->showWindow(t);
        // A window over the whole screen holds the keyboard and the pointer.
        if (full) Be()->grabInput(true);
    } else {
        Be()->hideWindow(w->hwnd);
    }
}

// Blanks a part of the screen and has the windows there repaint. The one given as except is left
// out: it is being hidden, or SetWindowPos invalidates it at its new place itself.
void ExposeScreenRect(const Rect &r, HWND except) {
    Screen &s = TheScreen();
    Rect clip = Intersect(r, Rect{0, 0, s.width, s.height});
    if (clip.empty()) return;
    // Pixels lie row by row: at width 640, row 2 from column 10 starts at 2 * 640 + 10 = 1290. The
    // clip above keeps the fill within the rows.
    for (int y = clip.top; y < clip.bottom; ++y)
        std::fill(s.pixels.begin() + y * s.width + clip.left,
                  s.pixels.begin() + y * s.width + clip.right, 0u);
    MarkDirty(clip);
    for (HWND t : g_zorder)
        if (t != except)
            if (Window *w = GetWin(t)) InvalidateTree(w, clip, true);
}

void DestroyAllWindows() {
    // A copy, because DestroyWindow edits g_zorder. A window already destroyed along with its
    // owner is a dead handle by its turn, and DestroyWindow just returns FALSE.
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

// Frees windows without sending them any message; DestroyAllWindows is the orderly way. The
// generations are kept, so handles from before do not match the next windows in their slots.
void ResetWindows() {
    for (int i = 0; i < kSlots; ++i) {
        delete g_slots[i];
        g_slots[i] = nullptr;
    }
    g_zorder.clear();
    g_classes.clear();
}

}  // namespace plat

using namespace plat;

// Fails without a name or a window procedure, and for a name already taken in any case of letters.
// Negative extra bytes count as none.
BOOL RegisterClass(const WNDCLASS FAR *wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    if (FindClass(wc->lpszClassName) >= 0) return FALSE;
    WindowClass c;
    c.name = wc->lpszClassName;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.wndExtra = std::max(0, wc->cbWndExtra);
    c.instance = wc->hInstance;
    c.icon = wc->hIcon;
    c.cursor = wc->hCursor;
    c.background = wc->hbrBackground;
    g_classes.push_back(c);
    return TRUE;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    int i = FindClass(className);
    if (i < 0) return FALSE;
    // A class in use cannot go: its windows still reach it through classIndex.
    for (int s = 1; s < kSlots; ++s)
        if (g_slots[s] && g_slots[s]->classIndex == i) return FALSE;
    g_classes[i].name.clear();  // keep indices stable
    return TRUE;
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param) {
    return CreateWindowEx(0, className, title, style, x, y, cx, cy, parent, menuOrId, inst, param);
}

// Creates the window hidden, lets its procedure accept or refuse it through WM_NCCREATE and
// WM_CREATE, sends WM_SIZE and only then shows it. Gives 0 when the class is unknown, the display
// is not ready, a child has no live parent, no slot is free, or the window is gone by the end.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU menuOrId, HINSTANCE inst, LPVOID param) {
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
    w->proc = g_classes[ci].proc;
    // WS_VISIBLE is held back so that ShowInternal at the end sees a change and does the full work
    // of showing.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = inst;
    w->extra.assign(g_classes[ci].wndExtra, 0);
    // A default x sets y to 0 as well, whatever was passed; a default cx likewise replaces cy,
    // with half the screen each way.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) {
        cx = ScreenWidth() / 2;
        cy = ScreenHeight() / 2;
    }
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child the menu argument carries its control id.
        w->id = (WORD)menuOrId;
        // A child's position is given relative to its parent's client area but stored in screen
        // coordinates.
        x += parentWin->client.left;
        y += parentWin->client.top;
        parentWin->children.push_back(w->hwnd);
    } else {
        // An owner is itself top-level: if a control is passed as parent, the window around it
        // becomes the owner.
        w->owner = TopLevelOf(parent);
        // Starts at the back; ShowInternal raises it when it is shown.
        g_zorder.push_back(w->hwnd);
    }
    w->window = Rect{x, y, x + std::max(0, cx), y + std::max(0, cy)};
    // The new window is already in g_zorder but not yet visible, so DesktopFramesTopLevels does
    // not count it; hence the separate test of its own size.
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
        // A zero from WM_NCCREATE or -1 from WM_CREATE refuses the window. WM_CREATE is not sent
        // after a refused WM_NCCREATE.
        if (!SendMessage(hwnd, WM_NCCREATE, 0, ref.lparam()) ||
            SendMessage(hwnd, WM_CREATE, 0, ref.lparam()) == -1) {
            DestroyWindow(hwnd);
            return 0;
        }
    }
    // The procedure may have destroyed its own window during these messages, so w is fetched anew
    // by handle.
    if (!(w = GetWin(hwnd))) return 0;
    w->created = true;
    SendMessage(hwnd, WM_SIZE, 0, MAKELONG(w->client.width(), w->client.height()));
    if (!(w = GetWin(hwnd))) return 0;
    if (style & WS_VISIBLE) ShowInternal(w, true, true);
    return GetWin(hwnd) ? hwnd : 0;
}

// Takes a window down in a fixed order: owned windows, hiding, WM_DESTROY, children, WM_NCDESTROY,
// then its leftovers and the slot. A parent P with child C sees WM_DESTROY for P, then C, and
// WM_NCDESTROY for C, then P.
BOOL DestroyWindow(HWND hwnd) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    // A procedure that calls DestroyWindow again from one of these messages ends here instead of
    // freeing the window twice.
    if (w->destroying) return TRUE;
    w->destroying = true;
    if (!(w->style & WS_CHILD)) {
        // Collected first, since each destruction removes an entry from g_zorder.
        std::vector<HWND> owned;
        for (HWND t : g_zorder)
            if (GetWin(t) && GetWin(t)->owner == hwnd) owned.push_back(t);
        for (HWND t : owned) DestroyWindow(t);
    }
    if (w->style & WS_VISIBLE) ShowInternal(w, false, false);
    ForgetWindowState(hwnd);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // A copy again: each child takes itself out of w->children as it goes.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) DestroyWindow(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Done after the last message, so that timers and messages the procedure added while being
    // destroyed are cleared as well.
    KillWindowTimers(hwnd);
    RemoveWindowMessages(hwnd);
    ForgetSystemMenu(hwnd);
    if (Window *p = GetWin(w->parent)) {
        auto &ch = p->children;
        ch.erase(std::remove(ch.begin(), ch.end(), hwnd), ch.end());
    }
    if (!(w->style & WS_CHILD)) {
        g_zorder.erase(std::remove(g_zorder.begin(), g_zorder.end(), hwnd), g_zorder.end());
        // ShowInternal was skipped for a window that was already hidden, so the backend is told
        // here in any case.
        if (Be()) Be()->hideWindow(hwnd);
    }
    // The handle stays valid up to this point, so the procedure can still use it during
    // WM_NCDESTROY.
    FreeHandle(hwnd);
    delete w;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return GetWin(hwnd) != nullptr; }

// True at any depth, not just for direct children. A window is not its own child, and an owned
// window is not a child of its owner.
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
    // Nothing to do when the state already fits, and then no WM_ENABLE is sent. Either way the
    // result is whether the window was disabled before.
    if (!enable == (bool)wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        HWND f = GetFocus();
        // A disabled window must not keep the keyboard, neither itself nor through a control
        // inside it.
        if (f == hwnd || IsChild(hwnd, f)) SetFocus(0);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// Anything but SW_HIDE shows the window, and only SW_SHOWNORMAL and SW_SHOW activate it as well.
// The result is the window's own bit from before, without regard to its ancestors.
BOOL ShowWindow(HWND hwnd, int cmd) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) != 0;
    ShowInternal(w, cmd != SW_HIDE, cmd == SW_SHOWNORMAL || cmd == SW_SHOW);
    return was;
}

void UpdateWindow(HWND hwnd) {
    Window *w = GetWin(hwnd);
    // Sends WM_PAINT straight to the procedure, and only when something waits to be repainted.
    if (w && !w->update.empty()) SendMessage(hwnd, WM_PAINT, 0, 0);
}

void MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// For a child x and y are relative to the parent's client area, for others to the screen. Of the
// values for after, only HWND_TOP has an effect.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window *w = GetWin(hwnd);
    if (!w) return FALSE;
    // HWND_TOP brings a shown top-level window in front of the others.
    if (!(flags & SWP_NOZORDER) && after == HWND_TOP && !(w->style & WS_CHILD) &&
        (w->style & WS_VISIBLE) && g_zorder.front() != hwnd) {
        RaiseTopLevel(hwnd);
        SyncTopLevel(w);
        InvalidateTree(w, w->window, true);
    }
    Rect old = w->window;
    if (flags & SWP_NOMOVE) {
        x = old.left;
        y = old.top;
        if (Window *p = GetWin(w->parent); p && (w->style & WS_CHILD)) {
            // Turns the current place into the relative form a caller would pass, because the
            // parent's origin is added again below: with the parent's client at 100, a child at
            // 130 becomes 30, then 130 again, and does not count as moved.
            x -= p->client.left;
            y -= p->client.top;
        }
    }
    if (flags & SWP_NOSIZE) {
        cx = old.width();
        cy = old.height();
    }
    if (Window *p = GetWin(w->parent); p && (w->style & WS_CHILD)) {
        x += p->client.left;
        y += p->client.top;
    }
    bool moved = x != old.left || y != old.top;
    bool sized = cx != old.width() || cy != old.height();
    // Moving comes before sizing: it carries the children along, while sizing shifts just the
    // right and bottom edges and leaves the children where they are.
    if (moved) OffsetTree(w, x - old.left, y - old.top);
    if (sized) {
        w->window.right = w->window.left + std::max(0, cx);
        w->window.bottom = w->window.top + std::max(0, cy);
        w->client = ClientFromWindow(w->window, w);
    }
    if ((moved || sized) && (w->style & WS_VISIBLE)) {
        // The old area is blanked for what lies behind, then the window itself is invalidated at
        // its new place.
        ExposeScreenRect(old, hwnd);
        InvalidateTree(w, w->window, true);
        SyncTopLevel(w);
    }
    if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELONG(x, y));
    if (sized && GetWin(hwnd))
        SendMessage(hwnd, WM_SIZE, 0, MAKELONG(w->client.width(), w->client.height()));
    // WM_MOVE or WM_SIZE may have destroyed the window, and w with it.
    if (!GetWin(hwnd)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowInternal(w, true, !(flags & SWP_NOACTIVATE));
    if (flags & SWP_HIDEWINDOW) ShowInternal(w, false, false);
    return TRUE;
}

void GetWindowRect(HWND hwnd, LPRECT rect) {
    Window *w = GetWin(hwnd);
    if (rect) *rect = w ? ToRECT(w->window) : RECT{0, 0, 0, 0};
}

void GetClientRect(HWND hwnd, LPRECT rect) {
    Window *w = GetWin(hwnd);
    if (rect)
        *rect = w ? RECT{0, 0, (short)w->client.width(), (short)w->client.height()}
                  : RECT{0, 0, 0, 0};
}

// The reverse of ClientFromWindow: widens a wanted client area to the window around it. The
// rectangle stays as it is for a top-level window whose frame the desktop draws.
void AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect || (!(style & WS_CHILD) && DesktopFramesTopLevels())) return;
    Rect in = FrameInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
}

void ClientToScreen(HWND hwnd, LPPOINT pt) {
    Window *w = GetWin(hwnd);
    if (w && pt) {
        pt->x += w->client.left;
        pt->y += w->client.top;
    }
}

void ScreenToClient(HWND hwnd, LPPOINT pt) {
    Window *w = GetWin(hwnd);
    if (w && pt) {
        pt->x -= w->client.left;
        pt->y -= w->client.top;
    }
}

HWND WindowFromPoint(POINT pt) { return HitTest(pt.x, pt.y); }

// Looks at direct children only, and unlike HitTest takes hidden, disabled and transparent ones
// too. The point is relative to the parent's client area; gives the parent when no child is there,
// 0 outside the parent's window.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Window *p = GetWin(parent);
    if (!p) return 0;
    int x = pt.x + p->client.left, y = pt.y + p->client.top;
    if (!Contains(p->window, x, y)) return 0;
    for (HWND c : p->children) {
        Window *cw = GetWin(c);
        if (cw && Contains(cw->window, x, y)) return c;
    }
    return parent;
}

HWND GetParent(HWND hwnd) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    // For a window that is not a child this is its owner, which may be 0.
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT rel) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    if (rel == GW_OWNER) return (w->style & WS_CHILD) ? 0 : w->owner;
    if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    // Siblings of a child are its parent's children; those of a top-level window are all top-level
    // windows. Next means further towards the back, and either end gives 0.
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

// No window stands for the desktop: GetWin finds nothing for 0, so GetClientRect on it gives an
// empty rectangle.
HWND GetDesktopWindow(void) { return 0; }

WORD GetWindowWord(HWND hwnd, int index) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    case GWW_ID: return w->id;
    }
    // Both bytes must lie within the extra bytes: with 4 of them, index 2 is the last that works,
    // and 3 gives 0.
    if (index < 0 || index + 2 > (int)w->extra.size()) return 0;
    // Stored low byte first: 0x34, 0x12 reads as 0x1234.
    return (WORD)(w->extra[index] | (w->extra[index + 1] << 8));
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, index);
    // Only the id and the extra bytes can be set; for other indices the old value is returned and
    // nothing changes.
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
    if (index == GWL_STYLE) return (LONG)w->style;
    if (index == GWL_EXSTYLE) return (LONG)w->exStyle;
    if (index < 0 || index + 4 > (int)w->extra.size()) return 0;
    // The low word comes first. The cast keeps the shift unsigned, since a high word of 0x8000 or
    // more would overflow an int.
    return (LONG)(GetWindowWord(hwnd, index) | ((DWORD)GetWindowWord(hwnd, index + 2) << 16));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window *w = GetWin(hwnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hwnd, index);
    if (index == GWL_STYLE) {
        // Only the bits are stored: no message, repaint or call to the backend follows. To show or
        // hide a window use ShowWindow, which does all that.
        w->style = (DWORD)value;
    } else if (index == GWL_EXSTYLE) {
        w->exStyle = (DWORD)value;
    } else if (index >= 0 && index + 4 <= (int)w->extra.size()) {
        SetWindowWord(hwnd, index, LOWORD(value));
        SetWindowWord(hwnd, index + 2, HIWORD(value));
    }
    return old;
}

int GetClassName(HWND hwnd, LPSTR buf, int size) {
    const WindowClass *c = ClassOf(GetWin(hwnd));
    if (!c || !buf || size <= 0) return 0;
    // Leaves room for the closing zero: "Button" into 4 bytes gives "But" and returns 3.
    int n = std::min((int)c->name.size(), size - 1);
    std::memcpy(buf, c->name.data(), n);
    buf[n] = 0;
    return n;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    FarRef ref(text ? text : "");
    SendMessage(hwnd, WM_SETTEXT, 0, ref.lparam());
}

int GetWindowText(HWND hwnd, LPSTR buf, int size) {
    if (!buf || size <= 0) return 0;
    // Leaves an empty string in the buffer if the window is gone or its procedure does not answer
    // WM_GETTEXT.
    buf[0] = 0;
    FarRef ref(buf);
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, ref.lparam());
}

int GetWindowTextLength(HWND hwnd) { return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0); }

void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    Window *w = GetWin(hwnd);
    if (!w) return;
    // Worked out in screen coordinates, which the children below need, then turned back for this
    // window's own update rectangle. A null rect means the whole client area.
    Rect r = w->client;
    if (rect)
        r = Intersect(w->client, Rect{w->client.left + rect->left, w->client.top + rect->top,
                                      w->client.left + rect->right, w->client.top + rect->bottom});
    if (r.empty()) return;
    Rect local{r.left - w->client.left, r.top - w->client.top, r.right - w->client.left,
               r.bottom - w->client.top};
    w->update = Union(w->update, local);
    w->erase = w->erase || erase;
    // Without clipping of children, a parent's repaint covers its children:
    // they repaint too.
    for (HWND c : w->children)
        if (Window *cw = GetWin(c)) InvalidateTree(cw, r, true);
}

void ValidateRect(HWND hwnd, LPCRECT rect) {
    Window *w = GetWin(hwnd);
    if (!w) return;
    if (!rect) {
        w->update = Rect{0, 0, 0, 0};
        w->erase = false;
        return;
    }
    Rect v = ToRect(*rect);
    // What waits for repainting is a single rectangle, so validating a part of it cannot be
    // recorded: with 0,0 to 100,100 pending, validating the left half leaves it all pending.
    if (v.left <= w->update.left && v.top <= w->update.top && v.right >= w->update.right &&
        v.bottom >= w->update.bottom)
        w->update = Rect{0, 0, 0, 0};
}

// Paints the frame first if needed, then takes over the pending update rectangle and has the
// background erased if that was asked for.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window *w = GetWin(hwnd);
    if (!w || !ps) return 0;
    if (w->ncPaint) {
        // Cleared before the message, so that a frame damaged anew meanwhile is not forgotten.
        w->ncPaint = false;
        SendMessage(hwnd, WM_NCPAINT, 0, 0);
        if (!(w = GetWin(hwnd))) return 0;
    }
    Rect upd = w->update;
    bool erase = w->erase;
    // Also cleared before painting starts: whatever is invalidated from here on is kept for the
    // next WM_PAINT.
    w->update = Rect{0, 0, 0, 0};
    w->erase = false;
    HDC dc = GetWindowDCInternal(hwnd, false, &upd);
    ps->hdc = dc;
    ps->rcPaint = ToRECT(upd);
    ps->fErase = TRUE;
    if (erase && dc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

// BeginPaint has already cleared the update rectangle, so only the device context is left to give
// back.
void EndPaint(HWND hwnd, const PAINTSTRUCT FAR *ps) {
    if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
}

namespace plat::test {
// Replaces the procedure of this one window; its class and other windows keep theirs. The old one
// is returned so that the new one can pass messages on to it.
WNDPROC SubclassWindow(HWND hwnd, WNDPROC proc) {
    Window *w = GetWin(hwnd);
    if (!w) return nullptr;
    WNDPROC old = w->proc;
    w->proc = proc;
    return old;
}
}  // namespace plat::test

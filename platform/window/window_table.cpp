// The window table: handles, the tree's queries, the z-order of the
// top-level windows and what the backend is told of them, and
// SendMessage, which calls a window's procedure.
#include <algorithm>

#include "testing.h"
#include "window/window_shared.h"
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

}  // namespace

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

namespace {
// The backend's desktop windows show parts of the one surface: it learns
// which top-level is in front where they overlap.
void TellStacking() {
    if (!CurrentBackend()->stackWindows) return;
    std::vector<uint16_t> shown;
    for (HWND t : g_zorder)
        if (const Window *w = GetWin(t); w && (w->style & WS_VISIBLE) && !w->destroying) shown.push_back(t);
    CurrentBackend()->stackWindows(shown.data(), int(shown.size()));
}
}  // namespace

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
    TellStacking();
}

namespace test {
int LiveWindows() {
    int n = 0;
    for (Window *w : g_slots) n += w != nullptr;
    return n;
}
}  // namespace test

void SetQueueHooks(const QueueHooks &hooks) { g_queueHooks = hooks; }

void ResetWindowTable() {
    for (int i = 0; i < kSlots; ++i) {
        delete g_slots[i];
        g_slots[i] = nullptr;
    }
    g_zorder.clear();
    g_queueHooks = QueueHooks{};
}

const QueueHooks &TheQueueHooks() { return g_queueHooks; }

void AddTopLevel(HWND hwnd) { g_zorder.push_back(hwnd); }
void RemoveTopLevel(HWND hwnd) { g_zorder.erase(std::remove(g_zorder.begin(), g_zorder.end(), hwnd), g_zorder.end()); }

}  // namespace plat

using namespace plat;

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

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window *w = GetWin(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

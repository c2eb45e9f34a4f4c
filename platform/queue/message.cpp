// The message queue: posted messages, input from the backend turned into
// window messages, paint and timer messages, in the order Windows gives
// them; SendMessage, TranslateMessage and DispatchMessage.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <strings.h>

#include "backend/cp1252.h"
#include "backend/lock_policy.h"
#include "queue/queue_shared.h"

namespace plat {

namespace {

std::deque<MSG> g_posted;
std::deque<InputEvent> g_input;
bool g_quitPosted;
int g_quitCode;
bool g_forcedQuit;  // the display went away or a signal asked us to end
std::vector<std::string> g_registered;

// The character that the key-down last taken from the queue types, for
// TranslateMessage.
struct PendingChar {
    DWORD time = 0;
    WPARAM vk = 0;
    std::string text;
} g_pendingChar;

// Double clicks.
struct LastClick {
    HWND hwnd = 0;
    int button = 0;
    uint32_t time = 0;
    int x = 0, y = 0;
} g_lastClick;
constexpr uint32_t kDoubleClickMs = 500;

int g_lastMouseX = -1, g_lastMouseY = -1;

bool Matches(HWND msgWnd, UINT msg, HWND filter, UINT first, UINT last) {
    if (filter && msgWnd != filter && !IsChild(filter, msgWnd)) return false;
    if (first || last) return msg >= first && msg <= last;
    return true;
}

void SetMods(unsigned mods) {
    SetKeyHeld(VK_SHIFT, mods & MOD_SHIFT);
    SetKeyHeld(VK_CONTROL, mods & MOD_CTRL);
    SetKeyHeld(VK_MENU, mods & MOD_ALT);
}

// When the backend was last asked for input: asking again within the same
// millisecond finds nothing new and costs a round of the display's event
// queue, several times a tick.
bool g_polled = false;
uint32_t g_lastPoll = 0;

// Pulls whatever input the backend has, without waiting. Quit ends the
// pull: a backend whose display is gone reports it at every wait.
void PollBackend() {
    InputEvent ev;
    uint32_t now = CurrentBackend()->now();
    if (g_polled && now == g_lastPoll) return;
    // A display that reports events as fast as they are taken must not keep
    // the program here, nor fill its memory with input it has not yet
    // worked through; the rest waits in the backend for the next look.
    while (g_input.size() < (size_t)kInputBound && CurrentBackend()->waitEvent(&ev, &now)) {
        g_input.push_back(ev);
        if (ev.kind == InputEvent::Quit) break;
        now = CurrentBackend()->now();
    }
    g_polled = true;
    g_lastPoll = now;
}

void HandleWindowEvent(const InputEvent &ev) {
    Window *w = GetWin(ev.window);
    switch (ev.kind) {
    case InputEvent::FocusIn: AppFocusChanged(true, ev.window); break;
    case InputEvent::FocusOut: AppFocusChanged(false, ev.window); break;
    case InputEvent::Close:
        if (!w) break;
        if (!IsReallyEnabled(w)) {
            CurrentBackend()->beep();
            AppFocusChanged(true, ev.window);
            break;
        }
        PostMessage(ev.window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case InputEvent::Moved:
        if (w && !(w->style & WS_CHILD)) {
            int dx = ev.x - w->client.left, dy = ev.y - w->client.top;
            if (dx || dy)
                SetWindowPos(ev.window, 0, w->window.left + dx, w->window.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case InputEvent::Quit: g_forcedQuit = true; break;
    case InputEvent::InputRefused:
        if (CurrentLockPolicy().inputRefused) CurrentLockPolicy().inputRefused(ev.held);
        break;
    default: break;
    }
}

// What one input event comes to, worked out without changing any state, so
// that an event left in the queue (by a filter, or by PeekMessage without
// PM_REMOVE) is seen the same way again: the message it makes, if any, and
// what taking it from the queue must do.
struct Conversion {
    bool makesMessage = false;
    MSG msg{};
    HWND target = 0;         // the window a key or pointer event goes to
    UINT mouseMessage = 0;   // the pointer message before any double click
    bool refused = false;    // over a window that a modal dialog disabled
    bool activates = false;  // a button down on an inactive top-level window
    bool doubleClick = false;
};

int ButtonKey(int button) { return button == 1 ? VK_LBUTTON : button == 3 ? VK_RBUTTON : VK_MBUTTON; }

// The MK_ flags of a pointer message, with the button of the event itself
// as it will be once the event is taken.
WPARAM MouseKeyState(const InputEvent &ev) {
    bool held[256];
    for (int vk = 0; vk < 256; ++vk) held[vk] = KeyHeld(vk);
    if (ev.kind == InputEvent::ButtonDown || ev.kind == InputEvent::ButtonUp)
        held[ButtonKey(ev.button)] = ev.kind == InputEvent::ButtonDown;
    WPARAM s = 0;
    if (held[VK_LBUTTON]) s |= MK_LBUTTON;
    if (held[VK_RBUTTON]) s |= MK_RBUTTON;
    if (held[VK_MBUTTON]) s |= MK_MBUTTON;
    if (held[VK_SHIFT]) s |= MK_SHIFT;
    if (held[VK_CONTROL]) s |= MK_CONTROL;
    return s;
}

// A key event is a message for the focus window (or the active window when
// nothing has the focus).
void ConvertKey(const InputEvent &ev, Conversion *c) {
    c->target = GetFocus() ? GetFocus() : ActiveWindow();
    if (!c->target || (ev.vk == 0 && ev.text[0])) return;  // text without a key: characters on taking
    bool down = ev.kind == InputEvent::KeyDown;
    bool alt = ev.mods & MOD_ALT;
    bool sys = alt || (ev.vk == VK_MENU && down);
    c->makesMessage = true;
    c->msg.hwnd = c->target;
    c->msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    c->msg.wParam = ev.vk;
    c->msg.lParam = 1 | (alt ? (1L << 29) : 0) | (ev.repeat ? (1L << 30) : 0) | (down ? 0 : (LPARAM)(1UL << 31));
}

void ConvertPointer(const InputEvent &ev, Conversion *c) {
    int x = ev.x, y = ev.y;
    // The pointer that did not move makes no message.
    if (ev.kind == InputEvent::MouseMove && x == g_lastMouseX && y == g_lastMouseY) return;
    switch (ev.kind) {
    case InputEvent::MouseMove: c->mouseMessage = WM_MOUSEMOVE; break;
    case InputEvent::ButtonDown:
        c->mouseMessage = ev.button == 1 ? WM_LBUTTONDOWN : ev.button == 3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
        break;
    default: c->mouseMessage = ev.button == 1 ? WM_LBUTTONUP : ev.button == 3 ? WM_RBUTTONUP : WM_MBUTTONUP; break;
    }
    // A top-level shown in a desktop window of its own takes the pointer
    // events of that window, even where another top-level lies over it on
    // the screen surface (the desktop places and stacks the windows).
    HWND hit = DesktopFramesTopLevels() && ev.window ? HitTest(x, y, ev.window) : 0;
    c->target = GetCapture() ? GetCapture() : hit ? hit : HitTest(x, y);
    Window *w = GetWin(c->target);
    if (!w) return;
    if (!GetCapture()) {
        if (!IsReallyEnabled(w)) {
            c->refused = true;
            return;
        }
        HWND top = TopLevelOf(c->target);
        c->activates = ev.kind == InputEvent::ButtonDown && GetWin(top) && top != ActiveWindow();
    }
    UINT message = c->mouseMessage;
    if (ev.kind == InputEvent::ButtonDown) {
        const WindowClass *wc = ClassOf(w);
        c->doubleClick = wc && (wc->style & CS_DBLCLKS) && g_lastClick.hwnd == c->target &&
                         g_lastClick.button == ev.button && ev.time - g_lastClick.time <= kDoubleClickMs &&
                         std::abs(x - g_lastClick.x) <= 2 && std::abs(y - g_lastClick.y) <= 2;
        if (c->doubleClick) message += 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
    }
    c->makesMessage = true;
    c->msg.hwnd = c->target;
    c->msg.message = message;
    c->msg.wParam = MouseKeyState(ev);
    c->msg.lParam = MAKELONG(x - w->client.left, y - w->client.top);
}

Conversion ConvertInput(const InputEvent &ev) {
    Conversion c;
    c.msg.time = ev.time;
    c.msg.pt = POINT{(short)ev.x, (short)ev.y};
    switch (ev.kind) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: ConvertKey(ev, &c); break;
    case InputEvent::MouseMove:
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp: ConvertPointer(ev, &c); break;
    default: break;
    }
    return c;
}

// Types the text of a key event that has no key (an input method): a
// character message each, or a beep when the code page lacks one.
void PostKeylessText(const InputEvent &ev, HWND target) {
    std::string ansi;
    if (!Utf8ToAnsi(ev.text, &ansi) || ansi.empty()) {
        CurrentBackend()->beep();
        return;
    }
    for (char c : ansi) PostMessage(target, WM_CHAR, (BYTE)c, 1);
}

void TakeKey(const InputEvent &ev, const Conversion &c) {
    bool down = ev.kind == InputEvent::KeyDown;
    SetMods(ev.mods);
    if (ev.vk) SetKeyHeld(ev.vk, down);
    if (!c.target) return;
    if (ev.vk == 0 && ev.text[0]) {
        PostKeylessText(ev, c.target);
    } else if (down) {
        g_pendingChar.time = ev.time;
        g_pendingChar.vk = ev.vk;
        g_pendingChar.text = ev.text;
    }
}

// False when the target went away while it was told of the pointer.
bool TakePointer(const InputEvent &ev, const Conversion &c) {
    if (ev.kind == InputEvent::MouseMove && !c.mouseMessage) return true;  // did not move
    g_lastMouseX = ev.x;
    g_lastMouseY = ev.y;
    if (ev.kind == InputEvent::ButtonDown) SetKeyHeld(ButtonKey(ev.button), true);
    if (ev.kind == InputEvent::ButtonUp) SetKeyHeld(ButtonKey(ev.button), false);
    if (!GetWin(c.target)) return false;
    HWND top = TopLevelOf(c.target);
    if (c.refused) {
        // A disabled window still sets the pointer's shape; a click on it
        // beeps and brings the modal dialog to the front.
        SendMessage(c.target, WM_SETCURSOR, c.target, MAKELONG(HTERROR, c.mouseMessage));
        if (ev.kind == InputEvent::ButtonDown) {
            CurrentBackend()->beep();
            AppFocusChanged(true, top);
        }
        return false;
    }
    if (c.activates) {
        if (SendMessage(c.target, WM_MOUSEACTIVATE, top, MAKELONG(HTCLIENT, WM_LBUTTONDOWN)) != 3) ActivateWindow(top);
        if (!GetWin(c.target)) return false;
    }
    SendMessage(c.target, WM_SETCURSOR, c.target, MAKELONG(HTCLIENT, c.mouseMessage));
    if (!GetWin(c.target)) return false;
    if (ev.kind == InputEvent::ButtonDown) {
        if (c.doubleClick)
            g_lastClick.hwnd = 0;
        else
            g_lastClick = LastClick{c.target, ev.button, ev.time, ev.x, ev.y};
    }
    return true;
}

// Does, once, what taking an event from the queue does: the key and button
// state, the character for TranslateMessage, the pointer's position and
// last click, WM_MOUSEACTIVATE and WM_SETCURSOR. False when its message
// (if it made one) is no longer to be given.
bool TakeInput(const InputEvent &ev, const Conversion &c) {
    switch (ev.kind) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp: TakeKey(ev, c); return c.makesMessage;
    case InputEvent::MouseMove:
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp: return TakePointer(ev, c) && c.makesMessage;
    default: HandleWindowEvent(ev); return false;
    }
}

// A window with a pending update, parents before their children.
HWND FindPaint(HWND hwnd, HWND filter) {
    Window *w = GetWin(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return 0;
    if ((!w->update.empty() || w->ncPaint) && (!filter || hwnd == filter || IsChild(filter, hwnd))) return hwnd;
    for (HWND c : w->children)
        if (HWND p = FindPaint(c, filter)) return p;
    return 0;
}

bool TakeMessage(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
    PollBackend();
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        // A message for no window (hwnd 0) passes only a filter for all
        // windows, and the range applies to it as to any other.
        if (filter && !it->hwnd) continue;
        if (!Matches(it->hwnd, it->message, filter, first, last)) continue;
        *msg = *it;
        if (remove) g_posted.erase(it);
        return true;
    }
    if (g_quitPosted || g_forcedQuit) {
        *msg = MSG{0, WM_QUIT, (WPARAM)g_quitCode, 0, CurrentBackend()->now(), {}};
        if (remove) g_quitPosted = false;
        return true;
    }
    while (!g_input.empty()) {
        Conversion c = ConvertInput(g_input.front());
        if (c.makesMessage && !Matches(c.msg.hwnd, c.msg.message, filter, first, last)) break;
        if (c.makesMessage && !remove) {
            *msg = c.msg;
            return true;
        }
        // Taken: an event that makes no message goes at once.
        InputEvent ev = g_input.front();
        g_input.pop_front();
        if (TakeInput(ev, c)) {
            *msg = c.msg;
            return true;
        }
        if (!g_posted.empty() || g_quitPosted || g_forcedQuit) return TakeMessage(msg, filter, first, last, remove);
    }
    if (!first || (WM_PAINT >= first && WM_PAINT <= last)) {
        for (HWND t : ZOrder()) {
            if (HWND p = FindPaint(t, filter)) {
                *msg = MSG{p, WM_PAINT, 0, 0, CurrentBackend()->now(), {}};
                return true;
            }
        }
    }
    if (!first || (WM_TIMER >= first && WM_TIMER <= last)) {
        if (TakeDueTimer(CurrentBackend()->now(), msg, filter)) return true;
    }
    return false;
}

}  // namespace

void QueueSyntheticMouseMove() {
    int x, y;
    g_lastMouseX = g_lastMouseY = -1;  // a new window under the pointer hears of it once
    // A pointer whose place is not known yet is heard of when it first moves.
    if (!CurrentBackend()->getPointer(&x, &y)) return;
    InputEvent ev;
    ev.kind = InputEvent::MouseMove;
    ev.time = CurrentBackend()->now();
    ev.x = x;
    ev.y = y;
    g_input.push_back(ev);
}

void RemoveWindowMessages(HWND hwnd) {
    g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(), [hwnd](const MSG &m) { return m.hwnd == hwnd; }),
                   g_posted.end());
}

void ResetMessageState() {
    g_posted.clear();
    g_input.clear();
    g_quitPosted = g_forcedQuit = false;
    g_quitCode = 0;
    SetLockPolicy({});
    g_registered.clear();
    ResetKeyState();
    g_pendingChar = PendingChar{};
    g_lastClick = LastClick{};
    g_lastMouseX = g_lastMouseY = -1;
    g_polled = false;
}

void InitQueue() {
    // The window manager tells the queue of windows that go (their
    // messages and timers go with them) and of top-level windows that
    // appear under the pointer.
    SetQueueHooks(QueueHooks{
        .windowDestroyed =
            [](HWND hwnd) {
                KillWindowTimers(hwnd);
                RemoveWindowMessages(hwnd);
            },
        .windowAppeared = QueueSyntheticMouseMove,
    });
}

}  // namespace plat

using namespace plat;

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    if (!msg || !CurrentBackend()) return FALSE;
    for (;;) {
        if (TakeMessage(msg, hwnd, first, last, true)) return msg->message != WM_QUIT;
        PresentScreen();
        uint32_t due;
        const bool timed = NextTimerDue(&due);
        InputEvent ev;
        if (CurrentBackend()->waitEvent(&ev, timed ? &due : nullptr)) {
            g_input.push_back(ev);
        } else {
            g_polled = true;
            g_lastPoll = CurrentBackend()->now();  // nothing came up to now
        }
    }
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    if (!msg || !CurrentBackend()) return FALSE;
    if (TakeMessage(msg, hwnd, first, last, flags & PM_REMOVE)) return TRUE;
    PresentScreen();
    return FALSE;
}

BOOL TranslateMessage(const MSG FAR *msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    if (msg->time != g_pendingChar.time || msg->wParam != g_pendingChar.vk) return FALSE;
    std::string text = g_pendingChar.text;
    g_pendingChar.text.clear();
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    if (text.empty()) {
        // Keys that type control characters on Windows.
        if (msg->wParam == VK_BACK)
            text = "\b";
        else if (msg->wParam == VK_TAB)
            text = "\t";
        else if (msg->wParam == VK_RETURN)
            text = "\r";
        else if (msg->wParam == VK_ESCAPE)
            text = "\x1b";
        else
            return FALSE;
        PostMessage(msg->hwnd, charMsg, (BYTE)text[0], msg->lParam);
        return TRUE;
    }
    std::string ansi;
    if (!Utf8ToAnsi(text.c_str(), &ansi) || ansi.empty()) {
        CurrentBackend()->beep();  // the code page lacks the character: refused, never mangled
        return FALSE;
    }
    for (char c : ansi) PostMessage(msg->hwnd, charMsg, (BYTE)c, msg->lParam);
    return TRUE;
}

LONG DispatchMessage(const MSG FAR *msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // lParam names the timer procedure through the timer table.
        if (TIMERPROC proc = TimerProcFor(msg->hwnd, msg->wParam)) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
            return 0;
        }
    }
    Window *w = GetWin(msg->hwnd);
    if (!w) return 0;
    LONG r = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A WM_PAINT that the procedure left unvalidated must not come back forever.
    if (msg->message == WM_PAINT && (w = GetWin(msg->hwnd))) {
        w->update = Rect{0, 0, 0, 0};
        w->ncPaint = false;
    }
    return r;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !GetWin(hwnd)) return FALSE;
    int x = 0, y = 0;
    if (CurrentBackend()) CurrentBackend()->getPointer(&x, &y);
    g_posted.push_back(
        MSG{hwnd, msg, wParam, lParam, CurrentBackend() ? CurrentBackend()->now() : 0, POINT{(short)x, (short)y}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    for (size_t i = 0; i < g_registered.size(); ++i)
        if (lstrcmpi(g_registered[i].c_str(), name) == 0) return (UINT)(0xC000 + i);
    if (g_registered.size() >= 0x3FFF) return 0;
    g_registered.push_back(name);
    return (UINT)(0xC000 + g_registered.size() - 1);
}

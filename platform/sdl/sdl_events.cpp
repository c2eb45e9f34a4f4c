// Input from the desktop: SDL events turned into the backend's events, and
// the signals that ask the program to end.
#include "sdl_private.h"  // before the system headers, whose macros clash with SDL's names

#include <poll.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>
#include <vector>

#include "backend/cp1252.h"
#include "backend/quit_signals.h"
#include "sdl_monitors.h"

namespace plat::sdl {

namespace {

// A signal handler may not touch SDL's queue: the quit signals are polled
// beside the X connection, and a wait through SDL (Wayland) goes in slices
// and looks for them between slices.
constexpr uint32_t kWaitSlice = 100;  // ms

// Sleeps on the X connection and the quit signals until either has
// something or timeoutMs passes (-1: no limit). False when there is no X
// connection.
bool WaitOnConnection(int timeoutMs) {
    int fd = Windows.empty() ? -1 : X11ConnectionFd(Windows.front().window);
    if (fd < 0) return false;
    pollfd p[2] = {{fd, POLLIN, 0}, {QuitSignalFd(), POLLIN, 0}};
    poll(p, 2, timeoutMs);
    return true;
}

// Moves of top-levels that the backend itself reports (see PlaceApart).
std::vector<InputEvent> Moves;

// Characters typed beyond the first of one text-input event, handed out one
// at a time as key-downs without a key.
std::string PendingText;
uint16_t PendingWindow = 0;

// The keys whose press went out as the character it typed alone: their
// release makes no key event either.
std::bitset<SDL_NUM_SCANCODES> TextOnlyKeys;

// SDL names a few keys after keys of its own whatever the keymap binds to
// them: on X it takes keycode 93 (a key of Japanese keyboards, and one of
// the spare keycodes that keysyms get bound to) for its Mode key, a
// modifier, though the key types the character bound to it. A key said to
// be a modifier that types a character is a character key, and its press
// goes out as the character alone, as that of a key with no virtual-key
// code does. False for the release of such a key, which is not reported.
bool TakeTextOnlyKey(const SDL_KeyboardEvent &key, InputEvent *ev) {
    SDL_Scancode code = key.keysym.scancode;
    if (key.type == SDL_KEYUP) {
        bool textOnly = TextOnlyKeys.test(code);
        TextOnlyKeys.reset(code);
        return !textOnly;
    }
    if (!ev->text[0]) return true;
    if (IsModifierKey(ev->vk)) ev->vk = 0;
    if (!ev->vk) TextOnlyKeys.set(code);
    return true;
}

unsigned ModsOf(Uint16 mod) {
    unsigned mods = 0;
    if (mod & KMOD_SHIFT) mods |= MOD_SHIFT;
    if (mod & KMOD_CTRL) mods |= MOD_CTRL;
    if (mod & KMOD_ALT) mods |= MOD_ALT;
    return mods;
}

// Moves the first UTF-8 character of PendingText into ev->text.
void TakePendingChar(InputEvent *ev) {
    unsigned char lead = PendingText[0];
    size_t n = std::min((size_t)Utf8SequenceLength(lead), PendingText.size());
    std::memcpy(ev->text, PendingText.data(), n);
    ev->text[n] = 0;
    PendingText.erase(0, n);
}

// The text-input event that belongs to a key just pressed, when it is the
// next one in the queue.
void AttachText(InputEvent *ev) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
        return;
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    PendingText = next.text.text;
    PendingWindow = ev->window;
    if (!PendingText.empty()) TakePendingChar(ev);
}

// The buttons reported down and the window of the last press. SDL drops
// the release of a button pressed in a window that went away before SDL
// read it (the dialog that the click ended, hidden at once), or that went
// to no window of the program; while a button is down, its state is read
// from the X server too, so that such a release is not lost (a lost one
// would leave a push button pressed and the click undone).
Uint32 HeldButtons = 0;
uint16_t PressWindow = 0;
constexpr uint32_t kReleaseCheck = 50;  // ms

void NoteButton(Uint8 button, bool down, uint16_t window) {
    if (down) {
        HeldButtons |= SDL_BUTTON(button);
        PressWindow = window;
    } else {
        HeldButtons &= ~SDL_BUTTON(button);
    }
}

// A release that the X server has seen and SDL did not report; false when
// there is none (always on Wayland, where SDL's state is all there is).
bool MissedRelease(InputEvent *ev) {
    if (!HeldButtons || OnWayland) return false;
    int x, y;
    Uint32 released = HeldButtons & ~SDL_GetGlobalMouseState(&x, &y);
    for (Uint8 button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_RIGHT; ++button) {
        if (!(released & SDL_BUTTON(button))) continue;
        *ev = InputEvent{};
        ev->kind = InputEvent::ButtonUp;
        ev->time = SDL_GetTicks();
        ev->button = button;
        ev->window = PressWindow;
        ev->x = ToScreen(x - OriginX);
        ev->y = ToScreen(y - OriginY);
        NoteButton(button, false, 0);
        // SDL's own state holds the button down too, and would drop the
        // next press as no change (the next click lost): a release put
        // before the X events it reads next sets that right, and its report
        // of it is not passed on, this one standing for it.
        if (!Windows.empty() && (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(button)))
            X11PutBackRelease(Windows.front().window, button);
        return true;
    }
    return false;
}

// A point of a window on the screen surface, for event coordinates. A
// Wayland window's place on the desktop is not known: its place is the
// top-level's on the surface.
void ScreenPoint(const DesktopWindow *d, int x, int y, InputEvent *ev) {
    int wx = OriginX, wy = OriginY;
    if (d && !d->fullScreen && OnWayland) {
        wx += ToDesktop(d->rect.left);
        wy += ToDesktop(d->rect.top);
    } else if (d && !d->fullScreen) {
        SDL_GetWindowPosition(d->window, &wx, &wy);
    }
    ev->x = ToScreen(wx - OriginX + x);
    ev->y = ToScreen(wy - OriginY + y);
    NotePointer(ev->x, ev->y);
}

// Fills ev from e; false for an event the backend does not report.
bool Translate(const SDL_Event &in, InputEvent *ev) {
    // Input on the other monitors' covers is input on the full-screen window.
    SDL_Event e = in;
    const DesktopWindow *full = FullScreenWindow();
    if (full && !ForwardFromCover(&e, full->window)) return false;
    *ev = InputEvent{};
    ev->time = e.common.timestamp;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const DesktopWindow *d = WindowOf(e.key.windowID);
        ev->kind = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
        ev->vk = VirtualKey(e.key.keysym.sym);
        ev->mods = ModsOf(e.key.keysym.mod);
        ev->repeat = e.key.repeat != 0;
        ev->window = d ? d->hwnd : 0;
        if (e.type == SDL_KEYDOWN) AttachText(ev);
        return TakeTextOnlyKey(e.key, ev);
    }
    case SDL_TEXTINPUT: {
        const DesktopWindow *d = WindowOf(e.text.windowID);
        PendingText = e.text.text;
        PendingWindow = d ? d->hwnd : 0;
        if (PendingText.empty()) return false;
        ev->kind = InputEvent::KeyDown;
        ev->window = PendingWindow;
        TakePendingChar(ev);
        return true;
    }
    case SDL_MOUSEMOTION: {
        const DesktopWindow *d = WindowOf(e.motion.windowID);
        ev->kind = InputEvent::MouseMove;
        ev->window = d ? d->hwnd : 0;
        ScreenPoint(d, e.motion.x, e.motion.y, ev);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button > SDL_BUTTON_RIGHT) return false;  // 1 left, 2 middle, 3 right
        const DesktopWindow *d = WindowOf(e.button.windowID);
        // A release already taken from the X server's state is not reported twice.
        if (e.type == SDL_MOUSEBUTTONUP && !(HeldButtons & SDL_BUTTON(e.button.button))) return false;
        NoteButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, d ? d->hwnd : 0);
        ev->kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp;
        ev->button = e.button.button;
        ev->window = d ? d->hwnd : 0;
        ScreenPoint(d, e.button.x, e.button.y, ev);
        return true;
    }
    case SDL_WINDOWEVENT: {
        DesktopWindow *d = WindowOf(e.window.windowID);
        if (!d) return false;
        ev->window = d->hwnd;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: RepresentWindow(*d); return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // libdecor draws the caption of the new activation into the
            // frame's subsurfaces, which show only with the window's next
            // commit: without one the caption stays as it was (grey on an
            // active window) until the window next changes.
            if (OnWayland) RepresentWindow(*d);
            ev->kind = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? InputEvent::FocusIn : InputEvent::FocusOut;
            if (d->fullScreen) ev->window = 0;
            return true;
        case SDL_WINDOWEVENT_CLOSE: ev->kind = InputEvent::Close; return true;
        case SDL_WINDOWEVENT_MOVED:
            // Wayland tells no client where its windows are: SDL says 0, 0
            // once the compositor has configured the window, and what was
            // presented before that may not have been shown.
            if (OnWayland) RepresentWindow(*d);
            if (d->fullScreen || OnWayland) return false;
            ev->kind = InputEvent::Moved;
            ev->x = ToScreen(e.window.data1 - OriginX);
            ev->y = ToScreen(e.window.data2 - OriginY);
            return true;
        default: return false;
        }
    }
    case SDL_DISPLAYEVENT:
        // Only the loss of the last display ends the program: a screen
        // saver must not go away because one of several monitors did.
        if (e.display.event != SDL_DISPLAYEVENT_DISCONNECTED || SDL_GetNumVideoDisplays() > 0) return false;
        ev->kind = InputEvent::Quit;
        return true;
    case SDL_QUIT: ev->kind = InputEvent::Quit; return true;
    default: return false;
    }
}

}  // namespace

bool InEventWait = false;

namespace {
// Marks the stretch of WaitEvent that talks to the display.
struct EventWait {
    EventWait() { InEventWait = true; }
    ~EventWait() { InEventWait = false; }
};
}  // namespace

bool WaitEvent(InputEvent *ev, const uint32_t *deadline) {
    EventWait marked;
    for (;;) {
        // A lost display stays lost: every later wait reports it again.
        if (TakeQuitSignal() || X11DisplayLost()) {
            *ev = InputEvent{};
            ev->kind = InputEvent::Quit;
            ev->time = SDL_GetTicks();
            return true;
        }
        if (!Moves.empty()) {
            *ev = Moves.front();
            ev->time = SDL_GetTicks();
            Moves.erase(Moves.begin());
            return true;
        }
        if (!PendingText.empty()) {
            *ev = InputEvent{};
            ev->kind = InputEvent::KeyDown;
            ev->time = SDL_GetTicks();
            ev->window = PendingWindow;
            TakePendingChar(ev);
            return true;
        }
        // Events that come with the loss of the display are Xlib's guesses
        // from a dead connection: the loop reports Quit instead.
        SDL_Event e;
        if (SDL_PollEvent(&e)) {
            if (!X11DisplayLost() && Translate(e, ev)) return true;
            continue;
        }
        if (MissedRelease(ev)) return true;
        int left = -1;
        if (deadline) {
            int32_t l = TimeUntil(*deadline, SDL_GetTicks());
            if (l <= 0) return false;
            left = int(l);
        }
        // While a button is down, the next look at its state comes soon.
        if (HeldButtons && (left < 0 || left > int(kReleaseCheck))) left = int(kReleaseCheck);
        // Sleep on the X connection itself: SDL's own wait goes through its
        // event pump on entry and again on waking, a dozen reads of the
        // connection each, and wakes in slices; a tick of the saver then
        // costs one pump (above) and one wake.
        if (WaitOnConnection(left)) {
            if (deadline && TimeUntil(*deadline, SDL_GetTicks()) <= 0) return false;
            continue;
        }
        uint32_t slice = left < 0 ? kWaitSlice : std::min<uint32_t>(kWaitSlice, uint32_t(left));
        if (SDL_WaitEventTimeout(&e, int(slice)) && !X11DisplayLost() && Translate(e, ev)) return true;
    }
}

void ReportMoved(uint16_t hwnd, int x, int y) {
    InputEvent ev;
    ev.kind = InputEvent::Moved;
    ev.window = hwnd;
    ev.x = x;
    ev.y = y;
    Moves.push_back(ev);
}

void ForgetInput() {
    PendingText.clear();
    TextOnlyKeys.reset();
    Moves.clear();
    HeldButtons = 0;
}

}  // namespace plat::sdl

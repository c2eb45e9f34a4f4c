// The headless backend's implementation.
#include "headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "backend/cp1252.h"

namespace plat::headless {

namespace {

struct Action {
    uint32_t time;
    uint64_t order;
    std::function<void()> run;
};

struct State {
    Config config;
    uint32_t now = 0;
    uint64_t order = 0;
    std::vector<Action> actions;
    std::deque<InputEvent> input;
    // What was presented: the surface's indices as present() handed them,
    // and the palette they index.
    std::vector<uint8_t> frame;
    uint32_t palette[256] = {};
    const uint32_t *lastPalette = nullptr;  // the platform's palette is fixed: copied once
    std::vector<Rect> presented;
    std::map<uint16_t, TopLevel> shown;
    std::map<uint16_t, std::string> titles;
    std::vector<uint16_t> stacking;
    int beeps = 0;
    std::vector<uint16_t> activated;
    bool grabbed = false;
    bool pointerVisible = true;
    int px = 0, py = 0;
    bool pointerKnown = true;
    unsigned mods = 0;
    bool blocked = false;
    bool open = false;
};
State g_state;

void Push(InputEvent ev) {
    ev.time = g_state.now;
    ev.x = ev.kind == InputEvent::MouseMove || ev.kind == InputEvent::ButtonDown || ev.kind == InputEvent::ButtonUp
               ? ev.x
               : g_state.px;
    if (ev.kind != InputEvent::MouseMove && ev.kind != InputEvent::ButtonDown && ev.kind != InputEvent::ButtonUp)
        ev.y = g_state.py;
    g_state.input.push_back(ev);
}

bool Open(int *w, int *h, char *err, int errSize) {
    if (g_state.config.failOpen) {
        std::snprintf(err, errSize, "no display (headless backend told to fail)");
        return false;
    }
    *w = g_state.config.width;
    *h = g_state.config.height;
    g_state.frame.assign((size_t)*w * *h, 0);
    g_state.open = true;
    return true;
}

void Close() { g_state.open = false; }

void ShowWindow(const TopLevel &t) {
    g_state.titles[t.hwnd] = t.title ? t.title : "";
    TopLevel copy = t;
    copy.title = g_state.titles[t.hwnd].c_str();
    g_state.shown[t.hwnd] = copy;
}

void HideWindow(uint16_t hwnd) {
    g_state.shown.erase(hwnd);
    g_state.titles.erase(hwnd);
}

void StackWindows(const uint16_t *frontFirst, int count) { g_state.stacking.assign(frontFirst, frontFirst + count); }

void Present(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect *rects, int count) {
    if (palette != g_state.lastPalette) std::memcpy(g_state.palette, palette, sizeof g_state.palette);
    g_state.lastPalette = palette;
    const size_t width = g_state.config.width;
    for (int i = 0; i < count; ++i) {
        const Rect &r = rects[i];
        CopyIndices(pixels + (size_t)r.top * pitch + r.left, pitch, &g_state.frame[r.top * width + r.left], width,
                    r.width(), r.height());
        g_state.presented.push_back(r);
    }
}

bool WaitEvent(InputEvent *ev, const uint32_t *deadline) {
    for (;;) {
        if (!g_state.input.empty()) {
            *ev = g_state.input.front();
            g_state.input.pop_front();
            return true;
        }
        // The virtual clock wraps as the real one does: times are ordered by
        // their distance.
        auto next =
            std::min_element(g_state.actions.begin(), g_state.actions.end(), [](const Action &a, const Action &b) {
                return a.time != b.time ? TimeBefore(a.time, b.time) : a.order < b.order;
            });
        if (next != g_state.actions.end() && (!deadline || !TimeBefore(*deadline, next->time))) {
            Action a = std::move(*next);
            g_state.actions.erase(next);
            if (TimeBefore(g_state.now, a.time)) g_state.now = a.time;
            a.run();
            // The program looks at its queues again; input the action gave
            // is there at once, as on a display, where a wait that ends with
            // nothing means nothing came.
            if (!g_state.input.empty()) continue;
            return false;
        }
        if (!deadline) {
            g_state.blocked = true;
            *ev = InputEvent{};
            ev->kind = InputEvent::Quit;
            ev->time = g_state.now;
            return true;
        }
        if (TimeBefore(g_state.now, *deadline)) g_state.now = *deadline;
        return false;
    }
}

uint32_t NowMs() { return g_state.now; }
long WallSeconds() { return g_state.config.wallSeconds + (long)((g_state.now - g_state.config.startMs) / 1000); }

bool GetPointer(int *x, int *y) {
    *x = g_state.px;
    *y = g_state.py;
    return g_state.pointerKnown;
}

void SetPointer(int x, int y) {
    if (x == g_state.px && y == g_state.py) return;
    g_state.px = x;
    g_state.py = y;
    InputEvent ev;
    ev.kind = InputEvent::MouseMove;
    ev.x = x;
    ev.y = y;
    Push(ev);  // the desktop reports a warped pointer as a movement
}

void SetPointerVisible(bool visible) { g_state.pointerVisible = visible; }

bool GrabInput(bool on) {
    g_state.grabbed = on;
    return true;
}

void Beep() { ++g_state.beeps; }

void Activate(uint16_t hwnd) { g_state.activated.push_back(hwnd); }

// Windows' own screen, where the frames are the platform's; and a desktop
// whose window manager frames the desktop windows and takes activation.
Backend MakeBackend(bool desktopFrames) {
    return Backend{
        .name = "headless",
        .open = Open,
        .close = Close,
        .showWindow = ShowWindow,
        .hideWindow = HideWindow,
        .present = Present,
        .waitEvent = WaitEvent,
        .now = NowMs,
        .wallSeconds = WallSeconds,
        .getPointer = GetPointer,
        .setPointer = SetPointer,
        .setPointerVisible = SetPointerVisible,
        .grabInput = GrabInput,
        .beep = Beep,
        .activateWindow = desktopFrames ? Activate : nullptr,
        .stackWindows = StackWindows,
        .desktopFrames = desktopFrames,
    };
}
const Backend kScreenBackend = MakeBackend(false);
const Backend kDesktopBackend = MakeBackend(true);

// An injected event of the given kind, at the pointer or the given place.
void PushKind(InputEvent::Kind kind, int x = 0, int y = 0, int button = 0, uint16_t window = 0) {
    InputEvent ev;
    ev.kind = kind;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.window = window;
    Push(ev);
}

// The state of a backend just configured, with nothing presented.
State FreshState(const Config &config) {
    State s;
    s.config = config;
    s.now = config.startMs;
    s.px = config.pointerX;
    s.py = config.pointerY;
    s.pointerKnown = !config.pointerUnknown;
    return s;
}

}  // namespace

void Configure(const Config &config) {
    State fresh = FreshState(config);
    // The frame keeps its room for the next open: a test or fuzz target that
    // configures it once an input would otherwise map and fault it in anew.
    fresh.frame.swap(g_state.frame);
    fresh.frame.clear();
    g_state = std::move(fresh);
}

void Rewind() {
    State fresh = FreshState(g_state.config);
    fresh.frame.swap(g_state.frame);
    std::copy(std::begin(g_state.palette), std::end(g_state.palette), fresh.palette);
    fresh.lastPalette = g_state.lastPalette;
    fresh.open = g_state.open;
    g_state = std::move(fresh);
}

const Backend *Get() { return g_state.config.desktopFrames ? &kDesktopBackend : &kScreenBackend; }

void At(uint32_t ms, std::function<void()> action) {
    g_state.actions.push_back(Action{ms, g_state.order++, std::move(action)});
}

void After(uint32_t ms, std::function<void()> action) { At(g_state.now + ms, std::move(action)); }
uint32_t Now() { return g_state.now; }

void KeyDown(uint16_t vk, unsigned mods, const char *text) {
    InputEvent ev;
    ev.kind = InputEvent::KeyDown;
    ev.vk = vk;
    ev.mods = mods;
    if (text) std::snprintf(ev.text, sizeof ev.text, "%s", text);
    Push(ev);
}

void KeyUp(uint16_t vk, unsigned mods) {
    InputEvent ev;
    ev.kind = InputEvent::KeyUp;
    ev.vk = vk;
    ev.mods = mods;
    Push(ev);
}

void Key(uint16_t vk, unsigned mods, const char *text) {
    KeyDown(vk, mods, text);
    KeyUp(vk, mods);
}

void Type(const char *text) {
    for (const char *p = text; *p;) {
        unsigned char c = (unsigned char)*p;
        int len = Utf8SequenceLength(c);
        char one[8] = {};
        std::memcpy(one, p, std::min<size_t>(len, std::strlen(p)));
        uint16_t vk = 0;
        unsigned mods = 0;
        if (c >= 'a' && c <= 'z')
            vk = (uint16_t)(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') {
            vk = c;
            mods = MOD_SHIFT;
        } else if (c >= '0' && c <= '9')
            vk = c;
        else if (c == ' ')
            vk = 0x20;
        else
            vk = 0xBA;  // some punctuation key; the text says what it types
        Key(vk, mods, one);
        p += len;
    }
}

void MoveMouse(int x, int y, uint16_t window) {
    g_state.px = x;
    g_state.py = y;
    g_state.pointerKnown = true;
    PushKind(InputEvent::MouseMove, x, y, 0, window);
}

void ButtonDown(int x, int y, int button, uint16_t window) {
    if (x != g_state.px || y != g_state.py) MoveMouse(x, y, window);
    PushKind(InputEvent::ButtonDown, x, y, button, window);
}

void ButtonUp(int x, int y, int button, uint16_t window) { PushKind(InputEvent::ButtonUp, x, y, button, window); }

void Click(int x, int y, int button, uint16_t window) {
    ButtonDown(x, y, button, window);
    ButtonUp(x, y, button, window);
}

void FocusOut() { PushKind(InputEvent::FocusOut); }

void FocusIn(uint16_t hwnd) { PushKind(InputEvent::FocusIn, 0, 0, 0, hwnd); }

void CloseWindow(uint16_t hwnd) { PushKind(InputEvent::Close, 0, 0, 0, hwnd); }

void InputRefused(unsigned held) {
    InputEvent ev;
    ev.kind = InputEvent::InputRefused;
    ev.held = held;
    Push(ev);
}

uint32_t Pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= g_state.config.width || y >= g_state.config.height || g_state.frame.empty()) return 0;
    return g_state.palette[g_state.frame[(size_t)y * g_state.config.width + x]];
}

int Width() { return g_state.config.width; }
int Height() { return g_state.config.height; }

std::vector<Rect> TakePresented() {
    std::vector<Rect> r;
    r.swap(g_state.presented);
    return r;
}

std::vector<TopLevel> Shown() {
    std::vector<TopLevel> v;
    for (auto &kv : g_state.shown) v.push_back(kv.second);
    return v;
}

std::vector<uint16_t> Stacking() { return g_state.stacking; }

std::vector<uint16_t> Activated() { return g_state.activated; }
int Beeps() { return g_state.beeps; }
bool Grabbed() { return g_state.grabbed; }
bool PointerVisible() { return g_state.pointerVisible; }
void Pointer(int *x, int *y) { GetPointer(x, y); }
bool BlockedForever() { return g_state.blocked; }

}  // namespace plat::headless

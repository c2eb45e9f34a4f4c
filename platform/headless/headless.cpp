// The headless backend's implementation.
#include "headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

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
    // What was presented: the surface's indices and the palette they index.
    std::vector<uint8_t> frame;
    uint32_t palette[256] = {};
    const uint32_t *lastPalette = nullptr;  // the platform's palette is fixed: copied once
    std::vector<Rect> presented;
    std::map<uint16_t, TopLevel> shown;
    std::map<uint16_t, std::string> titles;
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
State g;

void Push(InputEvent ev) {
    ev.time = g.now;
    ev.x = ev.kind == InputEvent::MouseMove || ev.kind == InputEvent::ButtonDown ||
                   ev.kind == InputEvent::ButtonUp
               ? ev.x
               : g.px;
    if (ev.kind != InputEvent::MouseMove && ev.kind != InputEvent::ButtonDown &&
        ev.kind != InputEvent::ButtonUp)
        ev.y = g.py;
    g.input.push_back(ev);
}

bool Open(int *w, int *h, char *err, int errSize) {
    if (g.config.failOpen) {
        std::snprintf(err, errSize, "no display (headless backend told to fail)");
        return false;
    }
    *w = g.config.width;
    *h = g.config.height;
    g.frame.assign((size_t)*w * *h, 0);
    g.open = true;
    return true;
}

void Close() { g.open = false; }

void ShowWindow(const TopLevel &t) {
    g.titles[t.hwnd] = t.title ? t.title : "";
    TopLevel copy = t;
    copy.title = g.titles[t.hwnd].c_str();
    g.shown[t.hwnd] = copy;
}

void HideWindow(uint16_t hwnd) {
    g.shown.erase(hwnd);
    g.titles.erase(hwnd);
}

void Present(const uint8_t *pixels, int pitch, const uint32_t *palette, const Rect *rects, int count) {
    if (palette != g.lastPalette) std::memcpy(g.palette, palette, sizeof g.palette);
    g.lastPalette = palette;
    for (int i = 0; i < count; ++i) {
        const Rect &r = rects[i];
        size_t width = g.config.width;
        CopyIndices(pixels + (size_t)r.top * pitch + r.left, pitch, &g.frame[r.top * width + r.left], width,
                    r.width(), r.height());
        g.presented.push_back(r);
    }
}

bool WaitEvent(InputEvent *ev, uint32_t deadline) {
    for (;;) {
        if (!g.input.empty()) {
            *ev = g.input.front();
            g.input.pop_front();
            return true;
        }
        auto next = std::min_element(g.actions.begin(), g.actions.end(), [](const Action &a, const Action &b) {
            return a.time != b.time ? a.time < b.time : a.order < b.order;
        });
        if (next != g.actions.end() && (deadline == UINT32_MAX || next->time <= deadline)) {
            Action a = std::move(*next);
            g.actions.erase(next);
            g.now = std::max(g.now, a.time);
            a.run();
            return false;  // the program looks at its queues again
        }
        if (deadline == UINT32_MAX) {
            g.blocked = true;
            *ev = InputEvent{};
            ev->kind = InputEvent::Quit;
            ev->time = g.now;
            return true;
        }
        g.now = std::max(g.now, deadline);
        return false;
    }
}

uint32_t NowMs() { return g.now; }
long WallSeconds() { return g.config.wallSeconds + (long)((g.now - g.config.startMs) / 1000); }

bool GetPointer(int *x, int *y) {
    *x = g.px;
    *y = g.py;
    return g.pointerKnown;
}

void SetPointer(int x, int y) {
    if (x == g.px && y == g.py) return;
    g.px = x;
    g.py = y;
    InputEvent ev;
    ev.kind = InputEvent::MouseMove;
    ev.x = x;
    ev.y = y;
    Push(ev);  // the desktop reports a warped pointer as a movement
}

void SetPointerVisible(bool visible) { g.pointerVisible = visible; }

bool GrabInput(bool on) {
    g.grabbed = on;
    return true;
}

void Beep() { ++g.beeps; }

void Activate(uint16_t hwnd) { g.activated.push_back(hwnd); }

Backend kBackend = {"headless", Open,      Close,       ShowWindow,   HideWindow,        Present, WaitEvent,
                          NowMs,      WallSeconds, GetPointer, SetPointer, SetPointerVisible, GrabInput, Beep,
                          Activate,   false};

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

}  // namespace

void Configure(const Config &config) {
    g = State{};
    g.config = config;
    g.now = config.startMs;
    g.px = config.pointerX;
    g.py = config.pointerY;
    g.pointerKnown = !config.pointerUnknown;
    // Unless told otherwise the screen is Windows' own: the frames are ours.
    kBackend.desktopFrames = config.desktopFrames;
    kBackend.activateWindow = config.desktopFrames ? Activate : nullptr;
}

const Backend *Get() { return &kBackend; }

void At(uint32_t ms, std::function<void()> action) {
    g.actions.push_back(Action{ms, g.order++, std::move(action)});
}

void After(uint32_t ms, std::function<void()> action) { At(g.now + ms, std::move(action)); }
uint32_t Now() { return g.now; }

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
        int len = 1;
        unsigned char c = (unsigned char)*p;
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        char one[8] = {};
        std::memcpy(one, p, std::min<size_t>(len, std::strlen(p)));
        uint16_t vk = 0;
        unsigned mods = 0;
        if (c >= 'a' && c <= 'z') vk = (uint16_t)(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') {
            vk = c;
            mods = MOD_SHIFT;
        } else if (c >= '0' && c <= '9') vk = c;
        else if (c == ' ') vk = 0x20;
        else vk = 0xBA;  // some punctuation key; the text says what it types
        Key(vk, mods, one);
        p += len;
    }
}

void MoveMouse(int x, int y) {
    g.px = x;
    g.py = y;
    g.pointerKnown = true;
    PushKind(InputEvent::MouseMove, x, y);
}

void ButtonDown(int x, int y, int button) {
    if (x != g.px || y != g.py) MoveMouse(x, y);
    PushKind(InputEvent::ButtonDown, x, y, button);
}

void ButtonUp(int x, int y, int button) { PushKind(InputEvent::ButtonUp, x, y, button); }

void Click(int x, int y, int button) {
    ButtonDown(x, y, button);
    ButtonUp(x, y, button);
}

void FocusOut() { PushKind(InputEvent::FocusOut); }

void FocusIn(uint16_t hwnd) { PushKind(InputEvent::FocusIn, 0, 0, 0, hwnd); }

void CloseWindow(uint16_t hwnd) { PushKind(InputEvent::Close, 0, 0, 0, hwnd); }

void Quit() { PushKind(InputEvent::Quit); }

uint32_t Pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= g.config.width || y >= g.config.height || g.frame.empty()) return 0;
    return g.palette[g.frame[(size_t)y * g.config.width + x]];
}

int Width() { return g.config.width; }
int Height() { return g.config.height; }

std::vector<Rect> TakePresented() {
    std::vector<Rect> r;
    r.swap(g.presented);
    return r;
}

std::vector<TopLevel> Shown() {
    std::vector<TopLevel> v;
    for (auto &kv : g.shown) v.push_back(kv.second);
    return v;
}

std::vector<uint16_t> Activated() { return g.activated; }
int Beeps() { return g.beeps; }
bool Grabbed() { return g.grabbed; }
bool PointerVisible() { return g.pointerVisible; }
void Pointer(int *x, int *y) { GetPointer(x, y); }
bool BlockedForever() { return g.blocked; }

}  // namespace plat::headless

#include "cover.h"

#include "raise_pace.h"
#include "sleep_lock.h"

#include <time.h>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace guardian {

xcb_connection_t *X = nullptr;
Windows Lock;

namespace {

constexpr uint32_t kRetry = 100;     // ms between tries while another client holds the input
constexpr uint32_t kRefusal = 3000;  // ms without the input after which the hold is refused

xcb_screen_t *Screen = nullptr;
int ScreenNumber = 0;
xcb_cursor_t Blank = 0;
bool PointerHidden = false;

RaisePace Pace;

bool Wanted = true, IsHeld = false, EverHeld = false, Suspected = true, Refused = false, Complained = false;
unsigned Elsewhere = 0;
uint32_t Since = 0, NextTry = 0;

constexpr uint32_t kOwnEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;

xcb_atom_t Atom(const char *name) {
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(X, xcb_intern_atom(X, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

void Name(xcb_window_t w) {
    xcb_change_property(X, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 6, "wubrix");
    xcb_change_property(X, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 14, "wubrix\0Wubrix");
    static const xcb_atom_t pidAtom = Atom("_NET_WM_PID");
    const uint32_t pid = uint32_t(getpid());
    xcb_change_property(X, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
}

bool Extension(xcb_extension_t *ext, int *eventBase) {
    const xcb_query_extension_reply_t *r = xcb_get_extension_data(X, ext);
    *eventBase = r && r->present ? r->first_event : -1;
    return *eventBase >= 0;
}

bool Present(const char *name) {
    xcb_query_extension_reply_t *r =
        xcb_query_extension_reply(X, xcb_query_extension(X, uint16_t(strlen(name)), name), nullptr);
    const bool present = r && r->present;
    std::free(r);
    return present;
}

// Under Xwayland the compositor's window manager shows an override-redirect
// window but gives it no keys (weston, kwin) and keeps its panels above it
// (weston): there the cover is one of its windows, full-screen, which it
// raises and gives the keyboard. The state is set before the window is
// mapped, and asked for again once it is (sway may tile a window whose
// state it read before it managed it).
void AskFullScreen(xcb_window_t w) {
    static const xcb_atom_t state[2] = {Atom("_NET_WM_STATE_FULLSCREEN"), Atom("_NET_WM_STATE_ABOVE")};
    xcb_change_property(X, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, state);
    const uint32_t hints[9] = {1 /* InputHint */, 1 /* takes the keyboard */};
    xcb_change_property(X, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
}

void AskWindowManager(xcb_window_t w, const char *message, std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.window = w;
    e.type = Atom(message);
    e.format = 32;
    int i = 0;
    for (uint32_t d : data) e.data.data32[i++] = d;
    xcb_send_event(X, 0, Lock.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
}

// Full-screen over every monitor, as the override-redirect cover is, where
// the window manager takes _NET_WM_FULLSCREEN_MONITORS (kwin, mutter): the
// monitors at the top, bottom, left and right edges, by their Xinerama
// indices, which are RandR's order of monitors.
void AskFullScreenAgain(xcb_window_t w) {
    AskWindowManager(w, "_NET_WM_STATE",
                     {1 /* add */, Atom("_NET_WM_STATE_FULLSCREEN"), Atom("_NET_WM_STATE_ABOVE"), 1});
    xcb_randr_get_monitors_reply_t *r =
        Lock.randrEvent >= 0 ? xcb_randr_get_monitors_reply(X, xcb_randr_get_monitors(X, Lock.root, 1), nullptr)
                             : nullptr;
    const int n = r ? xcb_randr_get_monitors_monitors_length(r) : 0;
    if (n > 1) {
        xcb_randr_monitor_info_t m[16];
        int count = 0;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(r); it.rem && count < 16;
             xcb_randr_monitor_info_next(&it))
            m[count++] = *it.data;
        uint32_t top = 0, bottom = 0, left = 0, right = 0;
        for (int i = 1; i < count; ++i) {
            if (m[i].y < m[top].y) top = i;
            if (m[i].y + m[i].height > m[bottom].y + m[bottom].height) bottom = i;
            if (m[i].x < m[left].x) left = i;
            if (m[i].x + m[i].width > m[right].x + m[right].width) right = i;
        }
        AskWindowManager(w, "_NET_WM_FULLSCREEN_MONITORS", {top, bottom, left, right, 1});
    }
    std::free(r);
}

// An Xwayland server: it offers the XWAYLAND extension (from Xwayland
// 23.1), and its RandR outputs are named XWAYLAND0, XWAYLAND1...
bool IsXwayland() {
    if (Present("XWAYLAND")) return true;
    if (Lock.randrEvent < 0) return false;
    bool named = false;
    auto *res =
        xcb_randr_get_screen_resources_current_reply(X, xcb_randr_get_screen_resources_current(X, Lock.root), nullptr);
    if (!res) return false;
    const xcb_randr_output_t *outputs = xcb_randr_get_screen_resources_current_outputs(res);
    for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(res) && !named; ++i) {
        auto *out = xcb_randr_get_output_info_reply(X, xcb_randr_get_output_info(X, outputs[i], res->config_timestamp),
                                                    nullptr);
        named = out && xcb_randr_get_output_info_name_length(out) >= 8 &&
                std::memcmp(xcb_randr_get_output_info_name(out), "XWAYLAND", 8) == 0;
        std::free(out);
    }
    std::free(res);
    return named;
}

// A black full-screen window in parent, made and mapped on top.
xcb_window_t MakeWindow(xcb_window_t parent, uint32_t events) {
    const xcb_window_t w = xcb_generate_id(X);
    const uint32_t values[] = {Screen->black_pixel, 0, !Lock.xwayland, events | kOwnEvents, PointerHidden ? Blank : 0};
    xcb_create_window(
        X, XCB_COPY_FROM_PARENT, w, parent, 0, 0, Lock.width, Lock.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR, values);
    if (Lock.shapeEvent >= 0) xcb_shape_select_input(X, w, 1);
    Name(w);
    if (Lock.xwayland) AskFullScreen(w);
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(X, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_map_window(X, w);
    return w;
}

// The drawn window hears of being obscured, and of the saver's window in it.
constexpr uint32_t kDrawnEvents = XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

// With the overlay, the cover hears of windows put beside drawn while drawn is in it.
xcb_window_t MakeCoverWindow() {
    return MakeWindow(Lock.root, XCB_EVENT_MASK_FOCUS_CHANGE |
                                     (Lock.overlay ? uint32_t(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY) : kDrawnEvents));
}

void MakeMissing() {
    if (!Lock.cover) Lock.cover = MakeCoverWindow();
    if (!Lock.overlay)
        Lock.drawn = Lock.cover;
    else if (!Lock.drawn)
        Lock.drawn = MakeWindow(DrawnParent(Lock), kDrawnEvents);
}

// Back to the screen's size and place, without a border, unshaped, black
// underneath, mapped and on top; under Xwayland the window manager places
// it, and it is only mapped again.
void Reset(xcb_window_t w) {
    if (Lock.xwayland) {
        xcb_map_window(X, w);
        return;
    }
    const uint32_t place[] = {0, 0, Lock.width, Lock.height, 0, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(X, w,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH | XCB_CONFIG_WINDOW_STACK_MODE,
                         place);
    xcb_change_window_attributes(X, w, XCB_CW_BACK_PIXEL, &Screen->black_pixel);
    if (Lock.shapeEvent >= 0)
        for (xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_CLIP, XCB_SHAPE_SK_INPUT})
            xcb_shape_mask(X, XCB_SHAPE_SO_SET, kind, w, 0, 0, XCB_NONE);
    xcb_map_window(X, w);
}

void Raise(xcb_window_t w) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    if (w) xcb_configure_window(X, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

void RaiseAll() {
    Raise(Lock.cover);
    if (Lock.drawn != Lock.cover) Raise(Lock.drawn);
}

// One of the two windows went into another parent: a fresh one takes its
// place, and the old one goes wherever it is. Drawn in the cover goes with
// it (without the overlay they are one), and a fresh one into the fresh cover.
void Replace(xcb_window_t gone) {
    if (gone == Lock.cover) {
        if (DrawnParent(Lock) == gone) Lock.drawn = 0;
        Lock.cover = MakeCoverWindow();
        MakeMissing();
    } else {
        Lock.drawn = MakeWindow(DrawnParent(Lock), kDrawnEvents);
    }
    xcb_destroy_window(X, gone);
}

// Drawn, with the saver's window in it, into where it belongs, mapped and
// on top there.
void PutDrawn() {
    if (!Lock.drawn || Lock.drawn == Lock.cover) return;
    Lock.drawnMove = xcb_reparent_window(X, Lock.drawn, DrawnParent(Lock), 0, 0).sequence;
    xcb_map_window(X, Lock.drawn);
    Raise(Lock.drawn);
}

// How the overlay is shown when the lock starts: a compositing manager may
// have stopped compositing under a full-screen window already.
void OverlayState() {
    xcb_get_window_attributes_cookie_t map = xcb_get_window_attributes(X, Lock.overlay);
    xcb_shape_query_extents_cookie_t shape{};
    if (Lock.shapeEvent >= 0) {
        xcb_shape_select_input(X, Lock.overlay, 1);
        shape = xcb_shape_query_extents(X, Lock.overlay);
    }
    xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(X, map, nullptr);
    Lock.overlayMapped = !a || a->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(a);
    if (Lock.shapeEvent < 0) return;
    xcb_shape_query_extents_reply_t *e = xcb_shape_query_extents_reply(X, shape, nullptr);
    Lock.overlayWhole = !e || !e->bounding_shaped ||
                        RightPlace(Lock, e->bounding_shape_extents_x, e->bounding_shape_extents_y,
                                   e->bounding_shape_extents_width, e->bounding_shape_extents_height, 0);
    std::free(e);
}

void ScreenSize() {
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(X, xcb_get_geometry(X, Lock.root), nullptr);
    if (g) Lock.width = g->width, Lock.height = g->height;
    std::free(g);
}

// The overlay where it is shown: a rootless Xwayland has one that the
// compositor never shows, and there the cover on the root is what shows.
xcb_window_t FindOverlay() {
    int unused;
    if (Lock.xwayland || !Extension(&xcb_composite_id, &unused)) return 0;
    xcb_composite_query_version_reply_t *v =
        xcb_composite_query_version_reply(X, xcb_composite_query_version(X, 0, 4), nullptr);
    const bool usable = v && (v->major_version > 0 || v->minor_version >= 3);
    std::free(v);
    if (!usable) return 0;
    xcb_composite_get_overlay_window_reply_t *o =
        xcb_composite_get_overlay_window_reply(X, xcb_composite_get_overlay_window(X, Lock.root), nullptr);
    const xcb_window_t overlay = o ? o->overlay_win : 0;
    std::free(o);
    return overlay;
}

// Compositing managers announce themselves by their selection; its owner
// is watched, so that one that starts after the lock is met as one that
// ran before.
void WatchCompositor() {
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", ScreenNumber);
    Lock.compositorSelection = Atom(name);
    if (!Extension(&xcb_xfixes_id, &Lock.xfixesEvent)) return;
    xcb_discard_reply(X, xcb_xfixes_query_version(X, 5, 0).sequence);
    xcb_xfixes_select_selection_input(X, Lock.root, Lock.compositorSelection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
}

// The invisible cursor, from an empty 1 x 1 pixmap.
xcb_cursor_t MakeBlank() {
    const xcb_pixmap_t empty = xcb_generate_id(X);
    xcb_create_pixmap(X, 1, empty, Lock.root, 1, 1);
    const xcb_gcontext_t clear = xcb_generate_id(X);
    const uint32_t zero = 0;  // a new pixmap's contents are undefined
    xcb_create_gc(X, clear, empty, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t pixel{0, 0, 1, 1};
    xcb_poly_fill_rectangle(X, empty, clear, 1, &pixel);
    xcb_free_gc(X, clear);
    const xcb_cursor_t c = xcb_generate_id(X);
    xcb_create_cursor(X, c, empty, empty, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_pixmap(X, empty);
    return c;
}

constexpr uint16_t kPointerEvents =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

xcb_cursor_t GrabCursor() { return PointerHidden ? Blank : xcb_cursor_t(XCB_NONE); }

// The focus and both grabs asked at once, with one wait for both answers.
// The focus goes to the cover first, to revert to nothing: a cover that
// stops being viewable leaves the keys to no one. Input goes to the root
// window whatever window it is over (no owner events): none of it goes to
// another client's window. Notes what another program holds.
bool TryGrab() {
    // Under Xwayland the window manager gives the cover the focus, once it
    // has mapped it.
    if (!Lock.xwayland) xcb_set_input_focus(X, XCB_INPUT_FOCUS_NONE, Lock.cover, XCB_CURRENT_TIME);
    auto keyboard = xcb_grab_keyboard(X, 0, Lock.root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    auto pointer = xcb_grab_pointer(X, 0, Lock.root, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                    GrabCursor(), XCB_CURRENT_TIME);
    xcb_grab_keyboard_reply_t *k = xcb_grab_keyboard_reply(X, keyboard, nullptr);
    xcb_grab_pointer_reply_t *p = xcb_grab_pointer_reply(X, pointer, nullptr);
    const uint8_t ks = k ? k->status : uint8_t(XCB_GRAB_STATUS_NOT_VIEWABLE);
    const uint8_t ps = p ? p->status : uint8_t(XCB_GRAB_STATUS_NOT_VIEWABLE);
    std::free(k);
    std::free(p);
    auto elsewhere = [](uint8_t s) { return s == XCB_GRAB_STATUS_ALREADY_GRABBED || s == XCB_GRAB_STATUS_FROZEN; };
    Elsewhere = (elsewhere(ks) ? 1u : 0u) | (elsewhere(ps) ? 2u : 0u);
    return ks == XCB_GRAB_STATUS_SUCCESS && ps == XCB_GRAB_STATUS_SUCCESS;
}

const char *HeldText(unsigned held) {
    return held == 2 ? "the pointer" : held == 1 ? "the keyboard" : "the keyboard and the pointer";
}

void Take(uint32_t now) {
    const bool was = IsHeld;
    MakeMissing();
    IsHeld = TryGrab();
    EverHeld = EverHeld || IsHeld;
    // The cover was mapped before the grabs were answered: the screen is locked.
    if (IsHeld) ReleaseSleepLock();
    Suspected = false;
    NextTry = now + kRetry;
    // Said once each time the input slips away, and once when it is back.
    if (!IsHeld && !Complained && Elsewhere) {
        std::fprintf(stderr, "wubrix: another program holds %s; trying again\n", HeldText(Elsewhere));
        Complained = true;
    } else if (IsHeld && !was && Complained) {
        std::fprintf(stderr, "wubrix: the keyboard and the pointer are held again\n");
        Complained = false;
    }
}

}  // namespace

uint32_t NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000);
}

bool OpenCover() {
    int &screen = ScreenNumber;
    X = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(X)) {
        xcb_disconnect(X);
        X = nullptr;
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(X));
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    Screen = it.data;
    Lock.root = Screen->root;
    Lock.width = Screen->width_in_pixels;
    Lock.height = Screen->height_in_pixels;
    Extension(&xcb_shape_id, &Lock.shapeEvent);
    if (Extension(&xcb_randr_id, &Lock.randrEvent))
        xcb_randr_select_input(X, Lock.root, XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
    Lock.xwayland = IsXwayland();
    Lock.overlay = FindOverlay();
    if (Lock.overlay) OverlayState();
    // The overlay is shared: another client's child in it is covered again.
    const uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (Lock.overlay) xcb_change_window_attributes(X, Lock.overlay, XCB_CW_EVENT_MASK, &substructure);
    // Windows that come above the cover, and the screen's own changes.
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(X, Lock.root, XCB_CW_EVENT_MASK, &rootEvents);
    Blank = MakeBlank();
    MakeMissing();
    xcb_flush(X);
    WatchCompositor();
    Since = NowMs();
    return true;
}

bool Answer(const Judgement &j, const xcb_generic_event_t &e) {
    switch (j.act) {
    case Act::Reset: Reset(j.window); break;
    case Act::Remake:
        // Drawn in the cover went with it (without the overlay they are one).
        if (j.window == Lock.cover && DrawnParent(Lock) == Lock.cover) Lock.drawn = 0;
        if (j.window == Lock.drawn) Lock.drawn = 0;
        if (j.window == Lock.cover) Lock.cover = 0;
        Lock.saver = 0;
        MakeMissing();
        break;
    case Act::Replace:
        Replace(j.window);
        Lock.saver = 0;
        break;
    case Act::Raise: RaiseAll(); break;
    case Act::RaisePaced:
        if (Pace.Came(NowMs())) Raise(Lock.cover);
        break;
    case Act::RaiseDrawn: Raise(Lock.drawn); break;
    case Act::RaiseSaver: Raise(j.window); break;
    case Act::Screen:
        ScreenSize();
        Reset(Lock.cover);
        if (Lock.drawn != Lock.cover) Reset(Lock.drawn);
        break;
    case Act::Compositor: RaiseAll(); break;
    case Act::FullScreen: AskFullScreenAgain(j.window); break;
    case Act::OverlayUnmapped:
    case Act::OverlayMapped:
    case Act::OverlayCut:
    case Act::OverlayWhole: {
        const xcb_window_t was = DrawnParent(Lock);
        if (j.act == Act::OverlayUnmapped || j.act == Act::OverlayMapped)
            Lock.overlayMapped = j.act == Act::OverlayMapped;
        else
            Lock.overlayWhole = j.act == Act::OverlayWhole;
        if (DrawnParent(Lock) != was) PutDrawn();
        break;
    }
    case Act::PutBack: PutDrawn(); break;
    default: break;
    }
    if (j.retake) Suspect();
    return j.act == Act::Remake || j.act == Act::Replace || j.act == Act::RedoSaver || j.act == Act::Screen;
}

void Blacken() {
    for (xcb_window_t w : {Lock.cover, Lock.drawn}) {
        if (!w) continue;
        xcb_change_window_attributes(X, w, XCB_CW_BACK_PIXEL, &Screen->black_pixel);
        xcb_clear_area(X, 0, w, 0, 0, 0, 0);
    }
    Lock.saver = 0;
}

void HidePointer(bool hidden) {
    PointerHidden = hidden;
    const uint32_t cursor = hidden ? Blank : 0;
    for (xcb_window_t w : {Lock.cover, Lock.drawn})
        if (w) xcb_change_window_attributes(X, w, XCB_CW_CURSOR, &cursor);
    if (IsHeld) xcb_change_active_pointer_grab(X, GrabCursor(), XCB_CURRENT_TIME, kPointerEvents);
}

void KeepAbove(uint32_t now, int *sleepMs) {
    if (Pace.Due(now, sleepMs)) Raise(Lock.cover);
}

void Suspect() { Suspected = Wanted; }
bool Held() { return IsHeld; }

unsigned KeepHold(uint32_t now, int *sleepMs) {
    if (!Wanted) return 0;
    if (Suspected || (!IsHeld && int32_t(now - NextTry) >= 0)) Take(now);
    if (!IsHeld) {
        const int left = int32_t(NextTry - now) > 0 ? int(NextTry - now) : 0;
        if (*sleepMs < 0 || *sleepMs > left) *sleepMs = left;
    }
    // Under Xwayland the grabs hold X clients alone: a hold that would be no
    // lock is never refused.
    if (IsHeld || EverHeld || Refused || Lock.xwayland || now - Since < kRefusal) return 0;
    Refused = true;
    return Elsewhere ? Elsewhere : 3u;
}

void LetGo() {
    if (!X) return;
    Wanted = false;
    xcb_ungrab_keyboard(X, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(X, XCB_CURRENT_TIME);
    xcb_flush(X);
}

}  // namespace guardian

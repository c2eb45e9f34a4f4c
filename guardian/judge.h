// What an event from the X server means for the lock, judged from the
// windows the guardian keeps and nothing else, so that recorded events
// test it without a server. Every event another client sent (the
// send-event bit) means nothing: only the server's own count.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace guardian {

struct Windows {
    xcb_window_t root = 0;
    xcb_window_t overlay = 0;        // the compositing overlay, or 0
    xcb_window_t cover = 0;          // on the root: holds the focus
    xcb_window_t drawn = 0;          // where the saver draws a child: the cover, or one in the overlay
    xcb_window_t saver = 0;          // the saver's window in drawn, once it said which
    uint16_t width = 0, height = 0;  // the screen's
    int shapeEvent = -1, randrEvent = -1, xfixesEvent = -1;  // event bases, -1 without the extension
    xcb_atom_t compositorSelection = 0;                      // _NET_WM_CM_S<screen>
    // The compositing manager shows the overlay over the whole screen. One
    // that stops compositing under a full-screen window unmaps it (picom's
    // --unredir-if-possible, xfwm4), unmapping it again at once when another
    // client maps it, or shapes it to nothing (mutter): meanwhile drawn is
    // inside the cover, which the screen then shows.
    bool overlayMapped = true, overlayWhole = true;
    uint32_t drawnMove = 0;  // the request that last moved drawn between the two, or 0
    // The server is Xwayland: the compositor's window manager places, frames
    // and stacks the cover, a full-screen window of its own.
    bool xwayland = false;
};

enum class Act {
    None,
    Input,       // real input: handed to the saver
    Error,       // a protocol error: counted
    Reset,       // window: back to its place, size, shape and background, mapped and raised
    Remake,      // window was destroyed: made anew, the input taken again
    Replace,     // window went into another parent: a fresh one takes its place
    Raise,       // another window came above on the root: the cover's raised, the input looked at
    RaisePaced,  // the same while the drawn window is in the overlay: the cover's raised at a pace (raise_pace.h)
    RaiseDrawn,  // another window came above among the overlay's children
    RaiseSaver,  // another window came above the saver's in drawn
    RedoSaver,   // the saver's window was moved, unmapped or taken away: it makes another
    Retake,      // the focus left the cover: the focus and the grabs taken again
    Focused,     // the cover has the focus
    Screen,      // the screen's size changed
    Compositor,  // the compositing manager's selection changed hands
    FullScreen,  // under Xwayland the cover was mapped: its full-screen state is asked for again
    // The overlay unmapped, mapped, shaped to less than the screen, or whole
    // again: drawn goes into the cover while it does not show all of it.
    OverlayUnmapped,
    OverlayMapped,
    OverlayCut,
    OverlayWhole,
    PutBack,  // another client moved drawn between the cover and the overlay: it goes where it belongs
};

struct Judgement {
    Act act = Act::None;
    xcb_window_t window = 0;
    bool retake = false;  // the grabs are to be taken again as well
};

Judgement Judge(const Windows &w, const xcb_generic_event_t &e);

// A window's place is the whole screen's, without a border.
inline bool RightPlace(const Windows &w, int x, int y, int width, int height, int border) {
    return x == 0 && y == 0 && width == w.width && height == w.height && border == 0;
}

// Where drawn belongs: in the overlay while it shows the whole screen, else
// in the cover.
inline xcb_window_t DrawnParent(const Windows &w) {
    return w.overlay && w.overlayMapped && w.overlayWhole ? w.overlay : w.cover;
}

}  // namespace guardian

#include "judge.h"

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

namespace guardian {

namespace {

bool Ours(const Windows &w, xcb_window_t x) { return x && (x == w.cover || x == w.drawn); }

xcb_window_t ParentOf(const Windows &w, xcb_window_t x) { return x == w.cover ? w.root : DrawnParent(w); }

// How an event stands to the guardian's last move of drawn, which unmaps
// it, reparents it and maps it again: below 0 it came before the move, which
// puts drawn where it belongs whatever was done to it; 0 by the move (or
// with nothing of the guardian's between, and the map that follows the move
// at once maps drawn again).
int32_t SinceMove(const Windows &w, const xcb_generic_event_t &e) {
    return w.drawnMove ? int32_t(e.full_sequence - w.drawnMove) : 1;
}

// A change made to one of the cover's windows, reported on the window itself.
Judgement OwnChange(const Windows &w, const xcb_generic_event_t &e, uint8_t type) {
    switch (type) {
    case XCB_UNMAP_NOTIFY: {
        const auto &u = reinterpret_cast<const xcb_unmap_notify_event_t &>(e);
        if (Ours(w, u.window) && u.event == u.window && !(u.window == w.drawn && SinceMove(w, e) == 0))
            return {Act::Reset, u.window, true};
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto &d = reinterpret_cast<const xcb_destroy_notify_event_t &>(e);
        if (Ours(w, d.window) && d.event == d.window) return {Act::Remake, d.window, true};
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto &r = reinterpret_cast<const xcb_reparent_notify_event_t &>(e);
        if (!Ours(w, r.window) || r.event != r.window || r.parent == ParentOf(w, r.window)) break;
        if (r.window == w.cover) return {Act::Replace, r.window, true};
        if (SinceMove(w, e) < 0) break;
        if (r.parent == w.cover || r.parent == w.overlay) return {Act::PutBack, r.window, false};
        return {Act::Replace, r.window, false};
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto &c = reinterpret_cast<const xcb_configure_notify_event_t &>(e);
        if (Ours(w, c.window) && c.event == c.window && !RightPlace(w, c.x, c.y, c.width, c.height, c.border_width))
            return {Act::Reset, c.window, false};
        break;
    }
    default:
        if (w.shapeEvent >= 0 && type == w.shapeEvent + XCB_SHAPE_NOTIFY) {
            const auto &s = reinterpret_cast<const xcb_shape_notify_event_t &>(e);
            if (Ours(w, s.affected_window) && s.shaped) return {Act::Reset, s.affected_window, false};
        }
        break;
    }
    return {};
}

// A window of another client that came above: on the root, among the
// overlay's children, or beside the saver's window in drawn; or the
// saver's window itself changed there.
Judgement OtherWindow(const Windows &w, const xcb_generic_event_t &e, uint8_t type) {
    xcb_window_t window = 0, event = 0;
    bool moved = false;  // the saver's window is not where it belongs any more
    switch (type) {
    case XCB_MAP_NOTIFY: {
        const auto &m = reinterpret_cast<const xcb_map_notify_event_t &>(e);
        window = m.window, event = m.event;
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto &c = reinterpret_cast<const xcb_configure_notify_event_t &>(e);
        window = c.window, event = c.event;
        moved = !RightPlace(w, c.x, c.y, c.width, c.height, c.border_width);
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto &c = reinterpret_cast<const xcb_circulate_notify_event_t &>(e);
        window = c.window, event = c.event;
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto &u = reinterpret_cast<const xcb_unmap_notify_event_t &>(e);
        window = u.window, event = u.event, moved = true;
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto &r = reinterpret_cast<const xcb_reparent_notify_event_t &>(e);
        window = r.window, event = r.event, moved = r.parent != w.drawn;
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto &d = reinterpret_cast<const xcb_destroy_notify_event_t &>(e);
        window = d.window, event = d.event, moved = true;
        break;
    }
    default: return {};
    }
    if (window == event || Ours(w, window)) return {};
    const bool shown = type == XCB_MAP_NOTIFY || type == XCB_CONFIGURE_NOTIFY || type == XCB_CIRCULATE_NOTIFY;
    if (event == w.drawn) {
        if (window == w.saver) return moved ? Judgement{Act::RedoSaver, window, false} : Judgement{};
        return shown && w.saver ? Judgement{Act::RaiseSaver, w.saver, false} : Judgement{};
    }
    if (!shown) return {};
    if (event == w.root)
        return {DrawnParent(w) == w.overlay ? Act::RaisePaced : Act::Raise, window, type == XCB_MAP_NOTIFY};
    if (w.overlay && event == DrawnParent(w)) return {Act::RaiseDrawn, window, false};
    return {};
}

// The compositing manager unmapped the overlay or mapped it again (the two
// events share their layout up to the window), or shaped it.
Judgement OverlayShown(const Windows &w, const xcb_generic_event_t &e, uint8_t type) {
    if (!w.overlay) return {};
    if (type == XCB_UNMAP_NOTIFY || type == XCB_MAP_NOTIFY) {
        const auto &m = reinterpret_cast<const xcb_map_notify_event_t &>(e);
        if (m.event != w.root || m.window != w.overlay) return {};
        return {type == XCB_MAP_NOTIFY ? Act::OverlayMapped : Act::OverlayUnmapped, w.drawn, false};
    }
    if (w.shapeEvent < 0 || type != w.shapeEvent + XCB_SHAPE_NOTIFY) return {};
    const auto &s = reinterpret_cast<const xcb_shape_notify_event_t &>(e);
    if (s.affected_window != w.overlay || s.shape_kind != XCB_SHAPE_SK_BOUNDING) return {};
    const bool whole = !s.shaped || RightPlace(w, s.extents_x, s.extents_y, s.extents_width, s.extents_height, 0);
    return {whole ? Act::OverlayWhole : Act::OverlayCut, w.drawn, false};
}

}  // namespace

Judgement Judge(const Windows &w, const xcb_generic_event_t &e) {
    if (e.response_type & 0x80) return {};  // sent by another client
    const uint8_t type = e.response_type;
    switch (type) {
    case 0: return {Act::Error};
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: return {Act::Input};
    case XCB_FOCUS_IN: {
        const auto &f = reinterpret_cast<const xcb_focus_in_event_t &>(e);
        return f.event == w.cover ? Judgement{Act::Focused, f.event} : Judgement{};
    }
    case XCB_FOCUS_OUT: {
        // Another client took the focus, or a grab went: both are taken back.
        const auto &f = reinterpret_cast<const xcb_focus_out_event_t &>(e);
        return f.event == w.cover && !w.xwayland ? Judgement{Act::Retake, f.event, true} : Judgement{};
    }
    case XCB_VISIBILITY_NOTIFY: {
        const auto &v = reinterpret_cast<const xcb_visibility_notify_event_t &>(e);
        if (v.window == w.drawn && v.state != XCB_VISIBILITY_UNOBSCURED && !w.xwayland)
            return {Act::Raise, v.window, false};
        return {};
    }
    default: break;
    }
    // What other X clients do there holds no Wayland client back.
    if (w.xwayland) {
        const auto &m = reinterpret_cast<const xcb_map_notify_event_t &>(e);
        const bool mapped = type == XCB_MAP_NOTIFY && m.window == w.cover && m.event == w.cover;
        return mapped ? Judgement{Act::FullScreen, w.cover} : Judgement{};
    }
    if (w.randrEvent >= 0 && type == w.randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY) return {Act::Screen};
    if (w.xfixesEvent >= 0 && type == w.xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto &s = reinterpret_cast<const xcb_xfixes_selection_notify_event_t &>(e);
        return s.selection == w.compositorSelection ? Judgement{Act::Compositor, s.owner} : Judgement{};
    }
    if (Judgement j = OverlayShown(w, e, type); j.act != Act::None) return j;
    if (Judgement j = OwnChange(w, e, type); j.act != Act::None) return j;
    return OtherWindow(w, e, type);
}

}  // namespace guardian
